/*
 * Tests the key-script parser and the command-line options it sits behind. The first tests trace
 * event times: each key and Ctrl-Break moves the timeline on 100 ms, wait adds its own span, and
 * snap and rec events take no time. Later tests check that every bad token is named in quotes on
 * one line, that recordings do not overlap, that @FILE reads a script from disk, and that
 * ParseOptions and Help report what they should.
 */
#include <gtest/gtest.h>

#include "host/cli.h"
#include "host/key_script.h"
#include "pc/keyboard.h"
#include "tests/support/program_run.h"

namespace {

// A key is typed at once and the timeline moves on 100 ms, so a snapshot
// after a key shows what the key did.
TEST(KeyScript, EachKeyIsTypedThen100MsPass) {
  std::string error;
  // Blanks and tabs both separate tokens. Down is at 0 and moves the timeline to 100, the wait
  // reaches 350, Enter moves it to 450, the snap stays at 450, and F12, x and Ctrl-Break each add
  // 100, ending at 750.
  const auto script =
      host::ParseKeyScript("Down  wait:250 Enter snap:a.txt\tF12 x Ctrl-Break snap:b.png", error);
  ASSERT_TRUE(script) << error;
  using Kind = host::ScriptEvent::Kind;
  struct Expected {
    Kind kind;
    std::int64_t at_ms;
    std::uint16_t word;
  };
  // 0x2D78 is the word the script gives x. Snapshots and Ctrl-Break carry a zero word.
  const std::vector<Expected> expected = {{Kind::kKey, 0, pc::key_word::kDown},
                                          {Kind::kKey, 350, pc::key_word::kEnter},
                                          {Kind::kSnap, 450, 0},
                                          {Kind::kKey, 450, pc::key_word::Function(12)},
                                          {Kind::kKey, 550, 0x2D78},
                                          {Kind::kCtrlBreak, 650, 0},
                                          {Kind::kSnap, 750, 0}};
  ASSERT_EQ(script->events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script->events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(script->events[i].at, pc::MillisToMicros(expected[i].at_ms)) << i;
    EXPECT_EQ(script->events[i].key_word, expected[i].word) << i;
  }
  EXPECT_EQ(script->events[2].path, "a.txt");
  EXPECT_EQ(script->events[6].path, "b.png");
  // end is the timeline after the last event, including the 100 ms that follow Ctrl-Break.
  EXPECT_EQ(script->end, pc::MillisToMicros(750));
}

TEST(KeyScript, EveryNamedKey) {
  // Single printable characters count as names too, besides the spelled-out keys.
  for (const char* name :
       {"Up", "Down", "Left", "Right", "PgUp", "PgDn",  "Home", "End",       "Ins", "Del", "F1",
        "F9", "F10",  "F11",  "Enter", "Esc",  "Space", "Tab",  "Backspace", "~",   "Q",   "7"}) {
    EXPECT_TRUE(host::KeyWordForName(name)) << name;
  }
}

TEST(KeyScript, BadTokensAreNamed) {
  // Names are case-sensitive, F keys run 1 to 12 without a leading zero, and wait takes only plain
  // digits. A snap or rec path needs a non-empty file name with an accepted extension; rec takes
  // .png only, and rec:stop is refused without a recording to stop.
  for (const std::string_view bad :
       {"Escape",      "F13",   "F0",         "F01",       "wait:",      "wait:-5",
        "wait:12x",    "snap:", "snap:x.gif", "snap:.txt", "snap:.json", "snap:.png",
        "snap:d/.png", "rec:",  "rec:x.gif",  "rec:.png",  "rec:d/.png", "rec:x.txt",
        "rec:stop",    "up",    "\x01",       "ÿ"}) {
    std::string error;
    // Each bad token sits between two good ones, so the error has to name the bad token itself.
    EXPECT_FALSE(host::ParseKeyScript(std::string("Up ") + std::string(bad) + " Down", error))
        << bad;
    const std::string quoted = std::string(1, '\'').append(bad).append(1, '\'');
    EXPECT_NE(error.find(quoted), std::string::npos) << error;
    // The error stays on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// One recording at a time: rec:PATH.png starts it at the timeline's moment,
// rec:stop ends it, and the next may start after that.
TEST(KeyScript, RecordingsStartAndStopOneAtATime) {
  std::string error;
  const auto script =
      host::ParseKeyScript("rec:a.png Down wait:300 rec:stop rec:dir/b.png Esc", error);
  ASSERT_TRUE(script) << error;
  using Kind = host::ScriptEvent::Kind;
  ASSERT_EQ(script->events.size(), 5u);
  const Kind kinds[] = {Kind::kRecord, Kind::kKey, Kind::kStopRecording, Kind::kRecord, Kind::kKey};
  // Recording events take no time: rec:a.png and Down are both at 0, and after the wait rec:stop,
  // the next rec and Esc all fall at 400.
  const std::int64_t at_ms[] = {0, 0, 400, 400, 400};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(script->events[i].kind, kinds[i]) << i;
    EXPECT_EQ(script->events[i].at, pc::MillisToMicros(at_ms[i])) << i;
  }
  EXPECT_EQ(script->events[0].path, "a.png");
  EXPECT_EQ(script->events[3].path, "dir/b.png");

  // A second rec while one is running is refused and named, as is a stop with nothing recording.
  EXPECT_FALSE(host::ParseKeyScript("rec:a.png Down rec:b.png", error));
  EXPECT_NE(error.find("'rec:b.png'"), std::string::npos) << error;
  EXPECT_FALSE(host::ParseKeyScript("rec:a.png rec:stop rec:stop", error));
  EXPECT_NE(error.find("'rec:stop'"), std::string::npos) << error;
}

// --keys @FILE takes the script from a file, blanks and lines alike; a
// lone @ is the key.
TEST(KeyScript, AnOptionValueOfAtAndAFileNameReadsTheFile) {
  testing_support::TempDir dir;
  // Newlines, tabs and CRLF all separate tokens. Down is at 0, Enter at 100, and the wait takes
  // the timeline to 450, where the snapshot falls.
  const std::string file = dir.Write("keys.txt", "Down\n\tEnter wait:250\r\nsnap:a.txt\n").string();
  const std::string bad = dir.Write("bad.txt", "Down\nEcs\n").string();
  std::string error;
  const auto script = host::ParseKeyScriptOption(std::string(1, '@').append(file), error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->events.size(), 3u);
  EXPECT_EQ(script->events[1].key_word, pc::key_word::kEnter);
  EXPECT_EQ(script->events[2].path, "a.txt");
  EXPECT_EQ(script->end, pc::MillisToMicros(450));

  // A lone @ has no file name after it, so it is the @ key.
  const auto at_key = host::ParseKeyScriptOption("@", error);
  ASSERT_TRUE(at_key) << error;
  ASSERT_EQ(at_key->events.size(), 1u);
  EXPECT_EQ(at_key->events[0].key_word, pc::key_word::ForCharacter('@'));

  const std::string none = (dir.path() / "none.txt").string();
  const std::string folder = dir.path().string();
  struct Bad {
    std::string file;
    std::string says;
  };
  const Bad bads[] = {
      {none, "cannot read the key script " + none + ": No such file or directory"},
      {folder, "cannot read the key script " + folder + ": Is a directory"},
      {bad, "bad key script token 'Ecs'"},
  };
  for (const Bad& b : bads) {
    EXPECT_FALSE(host::ParseKeyScriptOption(std::string(1, '@').append(b.file), error)) << b.file;
    EXPECT_TRUE(error.starts_with(b.says)) << error;
  }
  // error still holds the last case's message, the bad token, which also names the file it came
  // from.
  EXPECT_TRUE(error.ends_with("(in " + bad + ")")) << error;
}

TEST(CommandLine, OptionsAndTheirErrors) {
  std::string error;
  // Values are accepted both after = and as the next argument.
  auto options = host::ParseOptions(
      {"--display=headless", "--keys", "Esc", "--frames=f.log", "--record", "run.png"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->display, host::DisplayKind::kHeadless);
  EXPECT_EQ(options->keys, "Esc");
  EXPECT_EQ(options->frames_path, "f.log");
  EXPECT_EQ(options->record_path, "run.png");
  options = host::ParseOptions({"--display", "terminal", "--version", "--pixels=sixel"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->display, host::DisplayKind::kTerminal);
  EXPECT_TRUE(options->version);
  EXPECT_EQ(options->pixels, "sixel");
  struct Bad {
    std::vector<std::string_view> args;
    std::string_view named;
  };
  // An unknown value is quoted in the error, and an option missing its value says so. A --record
  // path is held to the same rules as rec: .png and a non-empty file name.
  for (const Bad& bad :
       {Bad{{"--display=vga"}, "'vga'"}, Bad{{"--colour"}, "'--colour'"}, Bad{{"-x"}, "'-x'"},
        Bad{{"file.ans"}, "'file.ans'"}, Bad{{"--keys"}, "--keys needs a value"},
        Bad{{"--display=headless", "--frames"}, "--frames needs a value"},
        Bad{{"--display"}, "--display needs a value"}, Bad{{"--pixels=png"}, "'png'"},
        Bad{{"--pixels"}, "--pixels needs a value"}, Bad{{"--record"}, "--record needs a value"},
        Bad{{"--record=run.gif"}, "'run.gif'"}, Bad{{"--record", "d/.png"}, "'d/.png'"}}) {
    EXPECT_FALSE(host::ParseOptions(bad.args, error)) << bad.named;
    EXPECT_NE(error.find(bad.named), std::string::npos) << error;
  }
  options = host::ParseOptions({"-h"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->help);
}

TEST(CommandLine, HelpNamesTheKeysAndEveryExitStatus) {
  // The fields are name, summary, key lines and the program's own statuses; Help adds the host's
  // statuses and options around them.
  const std::string help = host::Help(
      {"prog", "does things", "  F9  the keys line\n", {{7, "the program's own status"}}});
  for (const char* part : {"usage: prog",
                           "F9  the keys line",
                           "Ctrl-C three times",
                           "  7      the program's own",
                           "  2 ",
                           "  74 ",
                           "  124 ",
                           "  130 ",
                           "  128+n ",
                           "80x24",
                           "--pixels",
                           "KB_PIXELS",
                           "--record",
                           "rec:PATH.png",
                           "rec:stop",
                           "720x540",
                           "@FILE",
                           "  71 ",
                           "needs a wait:",
                           "ASCII stand-ins"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " in\n" << help;
  }
  // The window closed and a hangup share 129: one line tells both.
  const std::size_t line = help.find("\n  129 ");
  ASSERT_NE(line, std::string::npos) << help;
  // The search starts inside that line's own number, so it finds only a later 129.
  EXPECT_EQ(help.find("129", line + 4), std::string::npos) << help;
  EXPECT_NE(help.find("SIGHUP", line), std::string::npos) << help;
}

}  // namespace
