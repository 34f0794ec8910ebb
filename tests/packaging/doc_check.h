// What the manual pages and the bash completion lack of what --help states,
// each as a line saying what is missing and which file to add it to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/packaging/help_facts.h"
#include "tests/packaging/roff_page.h"

namespace packaging_test {

struct ProgramDocs {
  std::string_view program;     // "kelvix"
  const RoffPage& page;         // its section 1 page
  const RoffPage& format_page;  // kelvix-brevan(5)
  std::string_view completion;  // the bash completion script
};

// Options (and the other way: options the page has that --help lacks), their
// values, keys, exit statuses and variables against the program's page; the
// key script's words and snapshot kinds against the format page; options and
// values against the completion.
std::vector<std::string> MissingFromDocs(const HelpFacts& help, const ProgramDocs& docs);

}  // namespace packaging_test
