// A manual page in roff (man macros) read back as plain text, section by
// section, with the tags of its tagged paragraphs, for checks against --help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace packaging_test {

struct RoffSection {
  std::string name;               // as in .SH, subsections folded in
  std::string text;               // every line as it reads, escapes resolved
  std::vector<std::string> tags;  // the tag line of each .TP paragraph
};

struct RoffPage {
  std::string title;  // the .TH line's words
  std::vector<RoffSection> sections;

  // The section of that name, or nullptr.
  const RoffSection* Section(std::string_view name) const;
};

// One line as a reader sees it: font macros joined as they print, font and
// character escapes resolved, other requests dropped.
std::string PlainRoffLine(std::string_view line);

RoffPage ReadRoffPage(std::string_view roff);

}  // namespace packaging_test
