/*
 * Extracts from --help text the options, option values, environment variables, exit statuses, key
 * names, key-script tokens and snapshot kinds. Options, values and variables are matched across
 * the whole text. A line pass then splits the sections: status lines are parsed directly, while
 * keys text and script text are gathered for the last matches. Key names are kept only with a
 * modifier or when host::KeyWordForName accepts them.
 */
#include "tests/packaging/help_facts.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include "host/key_script.h"

namespace packaging_test {

namespace {

// Keeps first-seen order and drops duplicates by a linear search.
void AddOnce(std::vector<std::string>& list, std::string item) {
  if (std::ranges::find(list, item) == list.end()) list.push_back(std::move(item));
}

// group picks the capture to keep; 0 keeps the whole match.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern,
                                 int group = 0) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    AddOnce(found, (*it)[group].str());
  }
  return found;
}

// Names a key: one of the key script's names (one character aside), or a
// key with Ctrl, Alt or Shift.
std::vector<std::string> KeyNames(const std::string& text) {
  static const std::regex kWord(R"((?:Ctrl|Alt|Shift)[-+][A-Za-z0-9]+|[A-Z][A-Za-z0-9]+)");
  std::vector<std::string> keys;
  for (std::string& word : Matches(text, kWord)) {
    const bool modified = word.find_first_of("-+") != std::string::npos;
    // A single character never matches kWord, since it needs at least two characters.
    if (modified || host::KeyWordForName(word)) {
      AddOnce(keys, std::move(word));
    }
  }
  return keys;
}

}  // namespace

HelpFacts ReadHelp(std::string_view help) {
  HelpFacts facts;
  const std::string text(help);
  // An option must start a line or follow whitespace, '[', '|' or ',': "[-h|--help]" gives "-h"
  // and "--help", but the hyphen in "a-b" starts nothing.
  static const std::regex kOption(R"((?:^|[\s\[|,])(--?[a-z][a-z0-9-]*))");
  facts.options = Matches(text, kOption, 1);
  // Needs at least two '|'-separated values: "--x=a|b" gives the pairs (--x, a) and (--x, b),
  // while "--x=a" gives none.
  static const std::regex kValues(R"((--[a-z][a-z0-9-]*)=([a-z0-9]+(?:\|[a-z0-9]+)+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kValues);
       it != std::sregex_iterator(); ++it) {
    std::istringstream values((*it)[2].str());
    std::string value;
    while (std::getline(values, value, '|')) facts.option_values.push_back({(*it)[1].str(), value});
  }
  // Requires an underscore, so a lone capitalised word is not a variable.
  static const std::regex kVariable(R"(\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b)");
  facts.variables = Matches(text, kVariable);

  // Sections start at a line "name:"; in options, the --keys paragraph runs
  // to the next line that starts an option.
  std::istringstream lines(text);
  std::string line;
  std::string section;
  bool in_script = false;
  std::string keys_text;
  std::string script_text;
  static const std::regex kHeader(R"(^[a-z][a-z ]*:$)");
  // An indented number, optionally with "+n", followed by whitespace.
  static const std::regex kStatus(R"(^\s+([0-9]+(?:\+n)?)\s)");
  while (std::getline(lines, line)) {
    if (std::regex_match(line, kHeader)) {
      section = line;
      continue;
    }
    // Each option line resets the flag, so the --keys paragraph runs until the next line that
    // starts an option.
    if (section == "options:" && line.starts_with("  -")) in_script = line.starts_with("  --keys");
    if (section == "exit status:") {
      std::smatch status;
      if (std::regex_search(line, status, kStatus)) AddOnce(facts.statuses, status[1].str());
    } else if (section == "options:" && in_script) {
      script_text += line + "\n";
    } else if (section == "keys:" || section == "options:") {
      keys_text += line + "\n";
    }
  }
  facts.keys = KeyNames(keys_text);
  facts.script_keys = KeyNames(script_text);
  // A lowercase word with its colon, directly followed by a capital; the colon is kept in the
  // token.
  static const std::regex kToken(R"(\b([a-z]+:)[A-Z])");
  facts.script_tokens = Matches(script_text, kToken, 1);
  // A dot and lowercase letters at the start of a line or after whitespace or '('.
  static const std::regex kSnapshotKind(R"((?:^|[\s(])(\.[a-z]+)\b)");
  facts.snapshot_kinds = Matches(script_text, kSnapshotKind, 1);
  return facts;
}

}  // namespace packaging_test
