// Which folder's headers each folder may include: the layers' arrows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

// An include that crosses an arrow the wrong way.
struct Violation {
  std::string file;  // as "kit/console.cpp"
  int line = 0;
  std::string included;  // as "host/display.h"
};

// The layer of a file or header: its folder, as "pc" or "host/terminal".
std::string LayerOf(std::string_view path);

// True when a file of layer `from` (named `file`) may include a header of layer `to`.
bool MayInclude(std::string_view file, std::string_view from, std::string_view to);

// The quoted includes of one source text that break the arrows.
std::vector<Violation> CheckSource(std::string_view file, std::string_view text);

// Every source file under the layered folders of the tree at root.
std::vector<Violation> CheckTree(const std::filesystem::path& root);

}  // namespace layering
