// make_picture: draws the show's picture and writes it as C++ source, with an
// optional preview for people:
//   make_picture OUTPUT.cpp [PREVIEW.ppm]
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "pc/video_adapter.h"
#include "tools/picture/scene.h"

namespace {

// Writes the pixels and packed palette as two array initialisers, 32 pixels and 24 palette bytes
// (eight entries) a line.
std::string Source(const picture::Scene& scene) {
  std::ostringstream out;
  out << "// Drawn by make_picture; change the drawing, not this file.\n"
         "#include \"show/assets.h\"\n\nnamespace show {\n\n"
         "const std::array<std::uint8_t, pc::kPixelMemoryBytes> Picture{";
  const auto& pixels = scene.canvas.Pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    out << (i % 32 == 0 ? "\n    " : "") << static_cast<int>(pixels[i]) << ",";
  }
  out << "\n};\n\nconst kit::Palette PicturePalette{";
  const auto palette = scene.palette.Pack();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    out << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(palette[i]) << ",";
  }
  out << "\n};\n\n}  // namespace show\n";
  return out.str();
}

// A binary PPM at 8 bits a component, as the display turns DAC values into colour.
std::string Preview(const picture::Scene& scene) {
  const auto palette = scene.palette.Pack();
  std::string out =
      "P6\n" + std::to_string(pc::kPixelWidth) + " " + std::to_string(pc::kPixelHeight) + "\n255\n";
  for (const std::uint8_t index : scene.canvas.Pixels()) {
    for (std::size_t k = 0; k < 3; ++k) {
      // Each pixel's palette index picks its three DAC bytes, which DacTo8Bit widens for the
      // preview.
      out += static_cast<char>(pc::DacTo8Bit(palette[index * 3u + k]));
    }
  }
  return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  // The stream's state after writing is the result, so a failure either to open or to write
  // returns false.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit 2 is a usage error; 1 covers a failed drawing, check or write.
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_picture OUTPUT.cpp [PREVIEW.ppm]\n";
    return 2;
  }
  picture::Scene scene;
  // DrawScene and CheckScene print their own messages; nothing is written unless both pass.
  if (!picture::DrawScene(scene) || !picture::CheckScene(scene)) return 1;
  if (!WriteFile(argv[1], Source(scene))) {
    std::cerr << "make_picture: cannot write " << argv[1] << "\n";
    return 1;
  }
  if (argc == 3 && !WriteFile(argv[2], Preview(scene))) {
    std::cerr << "make_picture: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
