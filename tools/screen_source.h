// Authored screens: the readable source form and the packer that turns it into
// the packed stream the programs carry.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct AuthoredCell {
  std::uint8_t character = 0x20;
  std::uint8_t attribute = 0x07;
  bool operator==(const AuthoredCell&) const = default;
};

// Row i holds the cells written from column 1 on; an empty row is not written.
struct AuthoredScreen {
  std::array<std::vector<AuthoredCell>, 25> rows;
};

// Parses the source form:
//   legend <char> <hex attribute>   (before the first marker; '#' lines are comments)
//   --- text                         rows of code page 437 glyphs in UTF-8
//   --- attributes                   the same rows, one legend character per cell
// A row is written up to the length of its attribute line. On error, returns
// nothing and sets error to a message naming the line.
std::optional<AuthoredScreen> ParseScreenSource(std::string_view source, std::string& error);

// The packed stream that draws exactly the authored cells. With line_codes,
// line codes are added after the last written row until the stream holds that
// many; returns nothing if the rows need more.
std::optional<std::vector<std::uint8_t>> PackScreen(const AuthoredScreen& screen,
                                                    std::optional<int> line_codes);

}  // namespace tools
