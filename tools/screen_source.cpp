/*
 * Turns the readable screen source into an AuthoredScreen and packs that into the byte stream the
 * programs' decoder draws. ParseScreenSource splits the text into lines, reads legend lines until
 * "--- text", then pairs each text row with its attribute row and maps every cell to a code page
 * 437 byte and an attribute. PackScreen walks those rows in order, emitting attribute changes only
 * where the attribute differs from the last one, and encodes runs of equal cells.
 */
#include "tools/screen_source.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "kit/packed_screen.h"
#include "pc/code_page_437.h"

namespace tools {

namespace {

std::vector<char32_t> DecodeUtf8(std::string_view text, bool& ok) {
  std::vector<char32_t> out;
  ok = true;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes: 0xxxxxxx is 0, 110xxxxx is
    // 1, 1110xxxx is 2 and 11110xxx is 3. Any other lead byte, or a sequence cut short by the end
    // of the text, stops decoding with ok false.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      ok = false;
      return out;
    }
    // The mask keeps the lead byte's payload bits; for C3 A9, extra is 1 and the mask is 0x1F,
    // giving 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view source) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in{std::string(source)};
  while (std::getline(in, line)) {
    // Handles CRLF sources; a final newline adds no empty line, since getline stops at end of
    // input.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::optional<AuthoredScreen> ParseScreenSource(std::string_view source, std::string& error) {
  const std::vector<std::string> lines = SplitLines(source);
  std::map<char32_t, std::uint8_t> legend;
  std::vector<std::string> text_rows;
  std::vector<std::string> attribute_rows;
  enum class Section { kHeader, kText, kAttributes } section = Section::kHeader;
  // Stores a 1-based line number with the message; lines.size() as the index names the line past
  // the end.
  auto fail = [&error](std::size_t line, const std::string& what) {
    error = "line " + std::to_string(line + 1) + ": " + what;
    return std::nullopt;
  };

  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line == "--- text") {
      if (section != Section::kHeader) return fail(n, "a second text section");
      section = Section::kText;
    } else if (line == "--- attributes") {
      if (section != Section::kText) return fail(n, "attributes before text");
      section = Section::kAttributes;
    } else if (section == Section::kHeader) {
      if (line.empty() || line.starts_with('#')) continue;
      bool ok = false;
      const std::vector<char32_t> chars = DecodeUtf8(line, ok);
      // "legend X HH"
      if (!ok || chars.size() != 11 || !line.starts_with("legend ") || chars[8] != U' ') {
        return fail(n, "expected 'legend <char> <hex attribute>'");
      }
      const std::string hex = line.substr(line.size() - 2);
      if (!std::all_of(hex.begin(), hex.end(), ::isxdigit)) return fail(n, "bad attribute");
      // A character given twice keeps its last attribute.
      legend[chars[7]] = static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16));
    } else if (section == Section::kText) {
      text_rows.push_back(line);
    } else {
      attribute_rows.push_back(line);
    }
  }
  // Both markers are required, in order; a source with no rows still needs them.
  if (section != Section::kAttributes) return fail(lines.size(), "missing sections");
  if (text_rows.size() != attribute_rows.size() || text_rows.size() > 25) {
    return fail(lines.size(), "text and attributes need the same number of rows, at most 25");
  }

  AuthoredScreen screen;
  for (std::size_t r = 0; r < text_rows.size(); ++r) {
    bool ok_text = false;
    bool ok_attributes = false;
    const std::vector<char32_t> glyphs = DecodeUtf8(text_rows[r], ok_text);
    const std::vector<char32_t> codes = DecodeUtf8(attribute_rows[r], ok_attributes);
    if (!ok_text || !ok_attributes)
      return fail(r, "row " + std::to_string(r + 1) + " is not UTF-8");
    if (glyphs.size() > codes.size()) {
      return fail(r, "row " + std::to_string(r + 1) + " has text past its attributes");
    }
    if (codes.size() > 80) return fail(r, "row " + std::to_string(r + 1) + " is wider than 80");
    for (std::size_t c = 0; c < codes.size(); ++c) {
      const auto attribute = legend.find(codes[c]);
      if (attribute == legend.end()) {
        return fail(r, "row " + std::to_string(r + 1) + " uses a colour not in the legend");
      }
      // Text shorter than its attribute row is padded with blanks, so the attribute line sets the
      // row's width.
      const char32_t glyph = c < glyphs.size() ? glyphs[c] : U' ';
      const auto byte = pc::ByteForGlyph(glyph);
      if (!byte)
        return fail(r, "row " + std::to_string(r + 1) + " has a glyph outside code page 437");
      screen.rows[r].push_back({*byte, attribute->second});
    }
  }
  return screen;
}

std::optional<std::vector<std::uint8_t>> PackScreen(const AuthoredScreen& screen,
                                                    std::optional<int> line_codes) {
  std::vector<std::uint8_t> out;
  // The packer tracks the attribute the decoder holds, so select emits only the parts that change;
  // going from 0x00 to 0x1E emits the background code for 1 and then the byte 0x0E.
  std::uint8_t attribute = 0x00;  // every decode starts here
  auto select = [&](std::uint8_t wanted) {
    if ((wanted & 0x70) != (attribute & 0x70)) {
      out.push_back(static_cast<std::uint8_t>(kit::packed::kFirstBackground + ((wanted >> 4) & 7)));
    }
    if ((wanted & 0x0F) != (attribute & 0x0F)) out.push_back(wanted & 0x0F);
    if ((wanted & 0x80) != (attribute & 0x80)) out.push_back(kit::packed::kBlinkToggle);
    attribute = wanted;
  };

  // Empty rows after the last written one cost nothing; empty rows before it still take a line
  // code each.
  int last_row = -1;
  for (int r = 0; r < 25; ++r) {
    if (!screen.rows[static_cast<std::size_t>(r)].empty()) last_row = r;
  }
  int lines = 0;
  for (int r = 0; r <= last_row; ++r) {
    if (r > 0) {
      out.push_back(kit::packed::kNextLine);
      ++lines;
    }
    const auto& cells = screen.rows[static_cast<std::size_t>(r)];
    for (std::size_t i = 0; i < cells.size();) {
      const AuthoredCell cell = cells[i];
      std::size_t run = 1;
      while (i + run < cells.size() && run < 256 && cells[i + run] == cell) ++run;
      select(cell.attribute);
      // A blank run costs 2 bytes, a character run 3: use them where they save.
      if (cell.character == 0x20 && run >= 3) {
        out.push_back(kit::packed::kBlankRun);
        out.push_back(static_cast<std::uint8_t>(run - 1));
      } else if (cell.character < kit::packed::kFirstLiteral || run >= 4) {
        out.push_back(kit::packed::kCharacterRun);
        out.push_back(static_cast<std::uint8_t>(run - 1));
        out.push_back(cell.character);
      } else {
        // A short run is written as a single literal; the loop then measures the remaining equal
        // cells again, so a run of 3 becomes 3 literals.
        run = 1;
        out.push_back(cell.character);
      }
      i += run;
    }
  }
  if (line_codes) {
    if (lines > *line_codes) return std::nullopt;
    // Pads with line codes so the stream moves the decoder down exactly line_codes rows.
    for (; lines < *line_codes; ++lines) out.push_back(kit::packed::kNextLine);
  }
  return out;
}

}  // namespace tools
