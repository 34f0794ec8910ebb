// packscreen: turns an authored screen into a C++ header holding its packed stream.
//   packscreen [--lines N] --name kName --namespace ns SOURCE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/screen_source.h"

// Reads a screen source, parses it with tools::ParseScreenSource, packs it with tools::PackScreen
// and writes a header that declares an inline constexpr std::array of the packed bytes in the
// chosen namespace. Options may appear anywhere among the two paths. Exit status is 2 for bad
// arguments, 1 for a read, parse, pack or write failure, and 0 otherwise.
int main(int argc, char** argv) {
  std::optional<int> line_codes;
  std::string name = "kScreen";
  std::string name_space = "screens";
  std::string paths[2];
  int path_count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag given as the last argument has no value, so it fails this test and is taken as a path
    // instead.
    if (arg == "--lines" && i + 1 < argc) {
      line_codes = std::stoi(argv[++i]);
    } else if (arg == "--name" && i + 1 < argc) {
      name = argv[++i];
    } else if (arg == "--namespace" && i + 1 < argc) {
      name_space = argv[++i];
    } else if (path_count < 2) {
      paths[path_count++] = arg;
    } else {
      std::cerr << "packscreen: unexpected argument " << arg << "\n";
      return 2;
    }
  }
  if (path_count != 2) {
    std::cerr << "usage: packscreen [--lines N] --name kName --namespace ns SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(paths[0], std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  // The state is checked after the copy, so a file that failed to open ends here.
  if (!in) {
    std::cerr << "packscreen: cannot read " << paths[0] << "\n";
    return 1;
  }
  std::string error;
  const auto screen = tools::ParseScreenSource(source.str(), error);
  if (!screen) {
    std::cerr << paths[0] << ": " << error << "\n";
    return 1;
  }
  const auto packed = tools::PackScreen(*screen, line_codes);
  if (!packed) {
    std::cerr << paths[0] << ": more rows than " << *line_codes << " line codes allow\n";
    return 1;
  }
  std::ostringstream out;
  // With no slash, rfind gives npos and the +1 wraps to zero, so the whole path is kept.
  out << "// Packed from " << paths[0].substr(paths[0].rfind('/') + 1)
      << " by packscreen; edit the source, not this file.\n"
      << "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace " << name_space
      << " {\n\ninline constexpr std::array<std::uint8_t, " << packed->size() << "> " << name
      << "{";
  for (std::size_t i = 0; i < packed->size(); ++i) {
    // Sixteen bytes per line, each printed as an int so that a uint8_t is not written out as a
    // character.
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>((*packed)[i]) << ",";
  }
  out << "\n};\n\n}  // namespace " << name_space << "\n";
  std::ofstream file(paths[1], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}
