// The manual pages and the bash completion against what each program's --help
// says, so that an option, key, status or key script word added to --help
// fails here until the pages and the completion tell of it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <memory>
#include <string>

#include "tests/packaging/doc_check.h"
#include "tests/packaging/help_facts.h"
#include "tests/packaging/roff_page.h"
#include "tests/support/program_run.h"

namespace packaging_test {
namespace {

// What the command prints on standard output.
std::string Output(const std::string& command) {
  // Runs the command through the shell with popen and collects its standard output in 4096-byte
  // chunks until fread returns 0. If popen fails, the result is empty, which the callers'
  // ASSERT_FALSE(help.empty()) then reports. The unique_ptr has pclose as its deleter, so the pipe
  // is closed and the child waited for on every return path. Standard error is not captured.
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
    out.append(buffer.data(), got);
  }
  return out;
}

// Parses one page from KB_MAN_DIR. The tests treat a page with no sections as absent and report it
// through their sections.empty() checks.
RoffPage Page(const std::string& file) {
  return ReadRoffPage(testing_support::ReadFile(std::string(KB_MAN_DIR) + "/" + file));
}

// Formats each entry as an indented line of its own for failure messages; an empty list gives an
// empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

// The name labels the test and picks the page name.1 to compare against. The path is the
// executable that is run with --help and --version.
struct Program {
  const char* name;
  const char* path;
  // Named by the program in test listings, not by its bytes.
  friend void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }
};

class HelpPagesTest : public testing::TestWithParam<Program> {};

// Each program's help is checked against its own page, the format page kelvix-brevan.5 that both
// programs share, and the one bash completion file. An empty page or file stops the test before
// the comparison, so it never passes by comparing against nothing.
TEST_P(HelpPagesTest, PagesAndCompletionTellEverythingHelpDoes) {
  const Program program = GetParam();
  const std::string help = Output(std::string(program.path) + " --help");
  ASSERT_FALSE(help.empty()) << program.path << " --help printed nothing";
  const RoffPage page = Page(std::string(program.name) + ".1");
  const RoffPage format_page = Page("kelvix-brevan.5");
  ASSERT_FALSE(page.sections.empty())
      << "no manual page for " << program.name << " in " << KB_MAN_DIR;
  ASSERT_FALSE(format_page.sections.empty()) << "no kelvix-brevan.5 in " << KB_MAN_DIR;
  const std::string completion = testing_support::ReadFile(KB_COMPLETION_PATH);
  ASSERT_FALSE(completion.empty()) << "cannot read " << KB_COMPLETION_PATH;

  // MissingFromDocs gives one message per fact that the docs lack, so an empty result means every
  // fact is documented.
  const auto missing =
      MissingFromDocs(ReadHelp(help), {program.name, page, format_page, completion});
  EXPECT_TRUE(missing.empty()) << Lines(missing);
}

TEST_P(HelpPagesTest, PageCarriesTheVersionTheProgramPrints) {
  const Program program = GetParam();
  std::string version = Output(std::string(program.path) + " --version");
  ASSERT_TRUE(version.ends_with("\n")) << version;
  version.pop_back();
  EXPECT_NE(Page(std::string(program.name) + ".1").title.find(version), std::string::npos)
      << "the title line of " << program.name << "(1) lacks \"" << version << "\"";
}

// The reader finds what today's --help states, so a change to the help's
// layout cannot leave the check above comparing nothing.
TEST(HelpPagesCheckTest, ReadsWhatHelpStatesToday) {
  // Each expected item must be among those found, but extra found items do not fail. New help text
  // therefore only needs this list extended when it must be guaranteed to be read.
  const HelpFacts facts = ReadHelp(Output(std::string(KB_KELVIX_PATH) + " --help"));
  // The found member refers into facts, which outlives the loop over the initializer list.
  struct Expected {
    const char* what;
    const std::vector<std::string>& found;
    std::vector<std::string> items;
  };
  for (const Expected& expected : std::initializer_list<Expected>{
           {"options",
            facts.options,
            {"--display", "--keys", "--frames", "--pixels", "-h", "--help", "--version"}},
           {"keys",
            facts.keys,
            {"Up", "Down", "Enter", "F1", "Esc", "PgUp", "PgDn", "Ctrl-C", "Ctrl-Z", "Alt+Enter"}},
           {"script keys", facts.script_keys, {"Left", "Ins", "F1", "F12", "Ctrl-Break"}},
           {"script tokens", facts.script_tokens, {"wait:", "snap:"}},
           {"snapshot kinds", facts.snapshot_kinds, {".bin", ".txt", ".json", ".png"}},
           {"statuses", facts.statuses, {"0", "203", "2", "74", "124", "129", "130", "128+n"}},
           {"variables", facts.variables, {"KB_PIXELS"}},
       }) {
    for (const std::string& item : expected.items) {
      EXPECT_NE(std::ranges::find(expected.found, item), expected.found.end())
          << expected.what << " lack " << item << "\n"
          << Lines(expected.found);
    }
  }
  // Option values are flattened to "option=value" so that they can be searched like the other
  // lists.
  std::vector<std::string> values;
  for (const OptionValue& value : facts.option_values)
    values.push_back(value.option + "=" + value.value);
  for (const char* value : {"--display=window", "--display=headless", "--pixels=iterm2"}) {
    EXPECT_NE(std::ranges::find(values, value), values.end()) << Lines(values);
  }
  // Only key names: words of the help that are no key stay out.
  EXPECT_EQ(std::ranges::find(facts.keys, "Ctrl"), facts.keys.end()) << Lines(facts.keys);
  EXPECT_EQ(std::ranges::find(facts.keys, "KB"), facts.keys.end()) << Lines(facts.keys);
}

// The name generator uses the program's name, so the instances appear as .../kelvix and .../brevan
// rather than as parameter bytes.
INSTANTIATE_TEST_SUITE_P(Programs, HelpPagesTest,
                         testing::Values(Program{"kelvix", KB_KELVIX_PATH},
                                         Program{"brevan", KB_BREVAN_PATH}),
                         [](const auto& test) { return std::string(test.param.name); });

// Pages and a completion that tell of a small --help, and that --help grown
// by an option with a value, a key, a key script token and snapshot kind, a
// status and a variable: each addition is named as missing, with the file to
// add it to; what the pages have is not.
TEST(HelpPagesCheckTest, NamesWhatAGrownHelpAddsAndWhereItGoes) {
  // The page documents the keys Up and Down, --display with terminal and window, the statuses 0
  // and 203, and KB_PIXELS. The help below adds --keys, --zoom, the value web, the keys Home and
  // Ctrl-L, the tokens zoom: and snap:, the kind .gif, the status 75 and KB_ZOOM, and leaves out
  // the status 203.
  const RoffPage page = ReadRoffPage(
      ".TH KELVIX 1 2025-01-01 \"kelvix 0.1.0\"\n"
      ".SH KEYS\n"
      ".BR Up \", \" Down\n"
      "move the bar.\n"
      ".SH OPTIONS\n"
      ".TP\n"
      ".BR \\-\\-display= { terminal | window }\n"
      "Where to show it.\n"
      ".SH EXIT STATUS\n"
      ".TP\n"
      ".B 0\n"
      "The end.\n"
      ".TP\n"
      ".B 203\n"
      "Out of memory.\n"
      ".SH ENVIRONMENT\n"
      ".TP\n"
      ".B KB_PIXELS\n");
  // The format page has a tag "key name" with Up and Down under it, the token wait:, and the
  // snapshot kind .txt, so only zoom:, snap: and .gif go missing.
  const RoffPage format_page = ReadRoffPage(
      ".SH KEY SCRIPT\n"
      ".TP\n"
      ".I key name\n"
      ".BR Up \", \" Down\n"
      ".TP\n"
      ".BI wait: MS\n"
      "moves the timeline on.\n"
      ".SH SNAPSHOTS\n"
      ".TP\n"
      ".I .txt\n");
  // The completion knows --display= and its values terminal and window, but not web or --zoom.
  const std::string completion = "--display= --keys 'terminal window'";
  const std::string help =
      "usage: kelvix [--display=terminal|window|web] [--keys SCRIPT] [--zoom N]\n"
      "keys:\n"
      "  list        Up/Down move the bar, Home the top, Ctrl-L redraws\n"
      "options:\n"
      "  --keys      key script: key names (Up Down Insert), wait:MS, zoom:N,\n"
      "              snap:PATH(.txt .gif)\n"
      "  --zoom      enlarges; KB_ZOOM and KB_PIXELS say the same\n"
      "exit status:\n"
      "  0      the program ended\n"
      "  75     the zoom failed\n";
  // All messages are joined into one string so that each expectation is a substring search;
  // several expected texts are only the start of a message.
  const std::string all =
      Lines(MissingFromDocs(ReadHelp(help), {"kelvix", page, format_page, completion}));
  for (const char* expected : {
           "kelvix --help has the option --zoom, which the OPTIONS of kelvix(1) lack: add a .TP "
           "paragraph for it to docs/man/options.roff",
           "kelvix --help has the option --keys, which the OPTIONS of kelvix(1) lack",
           "kelvix --help gives --display the value web, which its .TP line in "
           "docs/man/options.roff lacks",
           "kelvix --help names the key Home, which the KEYS of kelvix(1) lack: add it to "
           "docs/man/kelvix.1.in, or docs/man/run-keys.roff for keys of both programs",
           "kelvix --help names the key Ctrl-L, which the KEYS of kelvix(1) lack",
           "kelvix --help has the key script token zoom:, which the KEY SCRIPT of "
           "kelvix-brevan(5) lacks: add a .TP paragraph for it to docs/man/kelvix-brevan.5.in",
           "kelvix --help has the key script token snap:, which the KEY SCRIPT",
           "kelvix --help has the snapshot kind .gif, which the SNAPSHOTS of kelvix-brevan(5) "
           "lack",
           "kelvix --help lists exit status 75, which the EXIT STATUS of kelvix(1) lacks: add a "
           ".TP paragraph to docs/man/kelvix.1.in, or docs/man/host-statuses.roff",
           "kelvix(1) lists exit status 203, which kelvix --help lacks",
           "kelvix --help names the variable KB_ZOOM, which the ENVIRONMENT of kelvix(1) lacks: "
           "add it to docs/man/environment.roff",
           "kelvix --help has the option --zoom, which the completion lacks: add it to "
           "packaging/bash-completion/kelvix",
           "kelvix --help gives --display the value web, which the completion lacks",
       }) {
    EXPECT_NE(all.find(expected), std::string::npos) << "expected: " << expected << "\ngot:\n"
                                                     << all;
  }
  // These must appear in no message at all. "--display," includes the comma so that it matches
  // only a report of the option itself, not the message about its value web.
  for (const char* documented : {"--display,", "value window", "key Up", "key Down", "key name Up",
                                 "wait:", ".txt", "status 0", "KB_PIXELS"}) {
    EXPECT_EQ(all.find(documented), std::string::npos) << documented << " is documented:\n" << all;
  }
  // Insert is no key name the key script knows.
  EXPECT_EQ(all.find("Insert"), std::string::npos) << all;
}

}  // namespace
}  // namespace packaging_test
