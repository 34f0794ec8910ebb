// preview_screen: draws an authored screen as the programs show it, as a PNG.
// The source is packed with the project's packer and the stream unpacked onto
// a page of blanks in attribute 07h (a cleared screen), which the VGA
// rasteriser turns into the 720x400 picture:
//   preview_screen SOURCE.screen OUTPUT.png
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "host/png_file.h"
#include "host/rasteriser.h"
#include "host/video_state.h"
#include "kit/packed_screen.h"
#include "tools/screen_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: preview_screen SOURCE.screen OUTPUT.png\n";
    return 2;
  }
  const std::string source_path = argv[1];
  std::ifstream in(source_path, std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  if (!in) {
    std::cerr << "preview_screen: cannot read " << source_path << "\n";
    return 1;
  }
  std::string error;
  const auto screen = tools::ParseScreenSource(source.str(), error);
  if (!screen) {
    std::cerr << source_path << ": " << error << "\n";
    return 1;
  }
  const auto packed = tools::PackScreen(*screen, std::nullopt);
  if (!packed || packed->size() > 0xFFFF) {
    std::cerr << source_path << ": too long for the decoder's 16-bit count\n";
    return 1;
  }

  host::VideoState state;
  state.shown.resize(pc::kTextPageBytes);
  for (std::size_t i = 0; i < state.shown.size(); i += 2) {
    state.shown[i] = ' ';
    state.shown[i + 1] = 0x07;
  }
  kit::UnpackScreen(*packed, state.shown, static_cast<std::uint16_t>(packed->size()));
  state.dac = pc::DefaultTextDac();
  state.cursor_visible = false;
  if (!host::WritePng(argv[2], host::Rasterise(state))) {
    std::cerr << "preview_screen: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
