/*
 * Turns man-macro roff text into plain text, section by section. ReadRoffPage walks the lines,
 * skips roff comments, and passes each line through PlainRoffLine, which splits a request's
 * arguments, joins them as the macro prints them, and resolves escapes. A .TH line sets the title,
 * a .SH line opens a section, and a .TP line marks the next non-empty line as that section's tag.
 * Section then finds a section by exact name.
 */
#include "tests/packaging/roff_page.h"

#include <array>
#include <sstream>
#include <utility>

namespace packaging_test {

namespace {

// The arguments of a request, quotes removed.
std::vector<std::string> RequestArguments(std::string_view rest) {
  // Arguments are split on spaces. A double-quoted argument runs to the next quote and may hold
  // spaces; an unclosed quote runs to the end of the line. For example, `Up ", " Down` gives
  // {"Up", ", ", "Down"}.
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (rest[i] == '"') {
      for (++i; i < rest.size() && rest[i] != '"'; ++i) arg += rest[i];
      ++i;
    } else {
      for (; i < rest.size() && rest[i] != ' '; ++i) arg += rest[i];
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::string Join(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += between;
    out += parts[i];
  }
  return out;
}

// At each position the table is tried in order and the first matching prefix wins. An unknown
// escape is copied unchanged, one character at a time. For example, "\-\-display=" becomes
// "--display=".
std::string ResolveEscapes(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kEscapes{{
      {"\\-", "-"},
      {"\\(dq", "\""},
      {"\\(aq", "'"},
      {"\\(em", "--"},
      {"\\e", "\\"},
      {"\\&", ""},
      {"\\ ", " "},
      {"\\fB", ""},
      {"\\fI", ""},
      {"\\fR", ""},
      {"\\fP", ""},
      {"\\c", ""},
  }};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool escaped = false;
    for (const auto& [from, to] : kEscapes) {
      if (text.substr(i).starts_with(from)) {
        out += to;
        i += from.size();
        escaped = true;
        break;
      }
    }
    if (!escaped) out += text[i++];
  }
  return out;
}

}  // namespace

std::string PlainRoffLine(std::string_view line) {
  // A text line, one that starts with neither '.' nor '\'', only has its escapes resolved.
  if (line.empty() || (line[0] != '.' && line[0] != '\'')) return ResolveEscapes(line);
  const std::size_t space = line.find(' ');
  // The macro name is everything between the control character and the first space, or the rest of
  // the line if there is no space.
  const std::string_view macro =
      line.substr(1, space == std::string_view::npos ? line.npos : space - 1);
  const std::vector<std::string> args = RequestArguments(
      space == std::string_view::npos ? std::string_view{} : line.substr(space + 1));
  std::string text;
  if (macro == "B" || macro == "I" || macro == "SH" || macro == "SS" || macro == "SY" ||
      macro == "TH") {
    text = Join(args, " ");
  } else if (macro.size() == 2 &&
             std::string_view("BIR").find(macro[0]) != std::string_view::npos &&
             std::string_view("BIR").find(macro[1]) != std::string_view::npos) {
    text = Join(args, "");  // alternating fonts print their arguments run together
  } else if (macro == "OP") {
    text.append("[").append(Join(args, " ")).append("]");
  }
  // Any other request, such as .TP or .PP, yields empty text, which ReadRoffPage then ignores.
  return ResolveEscapes(text);
}

const RoffSection* RoffPage::Section(std::string_view name) const {
  for (const RoffSection& section : sections) {
    if (section.name == name) return &section;
  }
  return nullptr;
}

RoffPage ReadRoffPage(std::string_view roff) {
  RoffPage page;
  std::istringstream lines{std::string(roff)};
  std::string line;
  bool tag_next = false;
  while (std::getline(lines, line)) {
    if (line.starts_with(".\\\"")) continue;
    const std::string plain = PlainRoffLine(line);
    if (line.starts_with(".TH ")) {
      page.title = plain;
    } else if (line.starts_with(".SH ")) {
      // A new section starts with no text and no tags. Lines before the first .SH are dropped by
      // the sections.empty() check below.
      page.sections.push_back({plain, "", {}});
    } else if (line.starts_with(".TP")) {
      tag_next = true;
    } else if (!page.sections.empty() && !plain.empty()) {
      RoffSection& section = page.sections.back();
      if (tag_next) section.tags.push_back(plain);
      tag_next = false;
      section.text += plain + "\n";
    }
  }
  return page;
}

}  // namespace packaging_test
