// Both programs as a shell runs them: what their command line says on
// standard error, and the status they end with, when something is wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "tests/support/program_run.h"
#include "tests/support/tool_run.h"

namespace {

using testing_support::TempDir;
using testing_support::ToolCall;
using testing_support::ToolOutput;

// Standard error holds one line and no byte a terminal would act on.
void ExpectOnePrintableLine(const std::string& err) {
  ASSERT_TRUE(err.ends_with('\n')) << err;
  EXPECT_TRUE(std::ranges::none_of(err.substr(0, err.size() - 1), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  })) << err;
}

struct Case {
  const char* name;
  std::vector<std::string> args;  // after the program
  int status;
  std::string says;                   // all of standard error
  std::filesystem::path stdout_to{};  // empty: kept
};

class CommandLine : public testing::Test {
 protected:
  ToolOutput Run(const char* program, const Case& c) const {
    ToolCall call;
    call.argv = {program};
    call.argv.insert(call.argv.end(), c.args.begin(), c.args.end());
    call.directory = dir_.path();
    call.stdout_path = c.stdout_to;
    return testing_support::RunToolCapturing(call);
  }
  std::string In(const char* name) const { return (dir_.path() / name).string(); }

  TempDir dir_;  // the folder the programs run in: no art, so kelvix's list is empty
};

// Every file a run writes is checked, the help and version too: a write that
// fails ends with 74 and the reason.
TEST_F(CommandLine, AFileThatCannotBeWrittenEndsWith74AndTheReason) {
  std::filesystem::create_symlink("/dev/full", dir_.path() / "full.json");
  const std::string missing = In("missing/f.log");
  const Case cases[] = {
      {"--help onto a full disk",
       {"--help"},
       host::kCannotWrite,
       "kelvix: cannot write the help: No space left on device\n",
       "/dev/full"},
      {"--version onto a full disk",
       {"--version"},
       host::kCannotWrite,
       "kelvix: cannot write the version: No space left on device\n",
       "/dev/full"},
      {"a frame log in no folder",
       {"--display=headless", "--frames", missing, "--keys", "Esc"},
       host::kCannotWrite,
       "kelvix: cannot write the frame log " + missing + ": No such file or directory\n"},
      {"a frame log onto a full disk",
       {"--display=headless", "--frames=/dev/full", "--keys", "Esc"},
       host::kCannotWrite,
       "kelvix: cannot write the frame log /dev/full: No space left on device\n"},
      {"a .json snapshot onto a full disk",
       {"--display=headless", "--keys", "snap:full.json Esc"},
       host::kCannotWrite,
       "kelvix: cannot write snapshot full.json: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolOutput run = Run(KB_KELVIX_PATH, c);
    EXPECT_EQ(run.exit_code, c.status);
    EXPECT_EQ(run.err, c.says);
  }
}

// What a message quotes from the command line reaches the terminal as text:
// a title, a clipboard write or a clear screen is written out, not sent.
TEST_F(CommandLine, ControlBytesInWhatAMessageQuotesAreEscaped) {
  const std::string clear_path = In("missing/\x1b[2J.txt");
  const Case cases[] = {
      {"a key script token",
       {"--display=headless", "--keys", "\x1b]0;pwned\a"},
       host::kUsageError,
       "brevan: bad key script token '\\e]0;pwned\\a': not a key name, wait:MS, snap:PATH, "
       "rec:PATH.png or rec:stop\n"},
      {"an unknown option",
       {"--x\x1b]52;c;aGk=\a"},
       host::kUsageError,
       "brevan: unknown option '--x\\e]52;c;aGk=\\a'; try --help\n"},
      {"a snapshot path",
       {"--display=headless", "--keys", "snap:" + clear_path},
       host::kCannotWrite,
       "brevan: cannot write snapshot " + In("missing/\\e[2J.txt") +
           ": No such file or directory\n"},
      {"a key script file",
       {"--keys",
        "@\x9b"
        "2J"},
       host::kUsageError,
       "brevan: cannot read the key script \\x9b2J: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolOutput run = Run(KB_BREVAN_PATH, c);
    EXPECT_EQ(run.exit_code, c.status);
    EXPECT_EQ(run.err, c.says);
    ExpectOnePrintableLine(run.err);
  }
}

// A script longer than the kernel lets one argument be (128 KiB) comes from
// a file: the run is the one the same script as an argument gives.
TEST_F(CommandLine, AKeyScriptFromAFileRunsAsOnTheCommandLine) {
  const std::string script = "wait:1000\nEsc wait:5000 snap:";
  const std::filesystem::path file =
      dir_.Write("keys.txt", script + "from-file.txt\n" + std::string(200'000, ' '));
  const ToolOutput from_file =
      Run(KB_KELVIX_PATH,
          {"", {"--display=headless", "--keys", std::string(1, '@').append(file.string())}, 0, ""});
  const ToolOutput from_argument =
      Run(KB_KELVIX_PATH, {"", {"--display=headless", "--keys", script + "argument.txt"}, 0, ""});
  EXPECT_EQ(from_file.exit_code, 0) << from_file.err;
  EXPECT_EQ(from_file.err, "");
  EXPECT_EQ(from_argument.exit_code, 0) << from_argument.err;
  const std::string page = testing_support::ReadFile(In("from-file.txt"));
  EXPECT_NE(page.find_first_not_of(" \n"), std::string::npos) << "no closing lines";
  EXPECT_EQ(page, testing_support::ReadFile(In("argument.txt")));
}

// A sanitiser reserves terabytes of address space at start, so a run under
// ulimit -v cannot start at all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitsWork = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimitsWork = false;
#else
constexpr bool kAddressSpaceLimitsWork = true;
#endif
#else
constexpr bool kAddressSpaceLimitsWork = true;
#endif

// A directory too large to list in the memory the host may have ends the run
// with 71 and one line, where an empty one runs under the same limit. 100,000
// names of 255 bytes take 25 MB of names, more than the 64 MiB limit leaves
// once the program is loaded and the block of names grows.
TEST_F(CommandLine, ADirectoryPastTheHostsMemoryEndsWith71AndOneLine) {
  if (!kAddressSpaceLimitsWork) GTEST_SKIP() << "a sanitiser's address space exceeds any limit";
  TempDir large;
  const std::string padding(248, 'x');
  for (int i = 0; i < 100'000; ++i) {
    std::string name = std::to_string(1'000'000 + i) + padding;
    ASSERT_EQ(::symlink("nothing", (large.path() / name).c_str()), 0) << i;
  }
  struct Limited {
    const char* name;
    std::filesystem::path directory;
    int status;
    std::string says;
  };
  const Limited cases[] = {
      {"an empty directory", dir_.path(), 0, ""},
      {"100,000 long names", large.path(), host::kOutOfMemory,
       "kelvix: out of memory: the host could not allocate what the run needs\n"},
  };
  for (const Limited& c : cases) {
    SCOPED_TRACE(c.name);
    ToolCall call;
    call.argv = {"/bin/sh",
                 "-c",
                 "ulimit -v 65536 && exec \"$0\" \"$@\"",
                 KB_KELVIX_PATH,
                 "--display=headless",
                 "--keys",
                 "Esc wait:5000"};
    call.directory = c.directory;
    const ToolOutput run = testing_support::RunToolCapturing(call);
    EXPECT_EQ(run.exit_code, c.status);
    EXPECT_EQ(run.err, c.says);
  }
}

}  // namespace
