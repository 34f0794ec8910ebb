// Terminal key bytes to BIOS key words, without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/input.h"
#include "pc/keyboard.h"

namespace {

using host::terminal::InputEvent;
using host::terminal::KeyDecoder;

InputEvent Key(std::uint16_t word) {
  return InputEvent{InputEvent::Kind::kKey, word};
}
const InputEvent kBreak{InputEvent::Kind::kCtrlBreak, 0};
const InputEvent kSuspend{InputEvent::Kind::kSuspend, 0};

std::vector<InputEvent> Decode(KeyDecoder& decoder, const std::string& bytes) {
  std::vector<InputEvent> out;
  for (const char c : bytes) decoder.Feed(static_cast<std::uint8_t>(c), out);
  return out;
}

TEST(KeyDecoderTest, EachTerminalsFormOfEachKey) {
  namespace key = pc::key_word;
  struct Case {
    const char* bytes;
    std::vector<InputEvent> want;
  };
  const Case cases[] = {
      // Cursor keys: normal, application, with modifiers.
      {"\x1b[A", {Key(key::kUp)}},
      {"\x1bOB", {Key(key::kDown)}},
      {"\x1b[1;5C", {Key(0x7400)}},  // Ctrl+Right, as the BIOS gives it
      {"\x1bOD", {Key(key::kLeft)}},
      // Home and End: xterm, VT220/Linux, rxvt.
      {"\x1b[H", {Key(key::kHome)}},
      {"\x1bOH", {Key(key::kHome)}},
      {"\x1b[1~", {Key(key::kHome)}},
      {"\x1b[7~", {Key(key::kHome)}},
      {"\x1b[F", {Key(key::kEnd)}},
      {"\x1b[4~", {Key(key::kEnd)}},
      {"\x1b[8~", {Key(key::kEnd)}},
      {"\x1b[2~", {Key(key::kIns)}},
      {"\x1b[3~", {Key(key::kDel)}},
      {"\x1b[5~", {Key(key::kPgUp)}},
      {"\x1b[6;2~", {Key(key::kPgDn)}},  // Shift leaves the grey keys as they are
      {"\x1b[6;5~", {Key(0x7600)}},      // Ctrl+PgDn
      {"\x1b[1;3A", {Key(0x9800)}},      // Alt+Up
      {"\x1b[1;2P", {Key(0x5400)}},      // Shift+F1
      {"\x1b[24;5~", {Key(0x8A00)}},     // Ctrl+F12
      // Function keys: xterm/VT220 SS3, rxvt/VT220 CSI ~, the Linux console.
      {"\x1bOP", {Key(key::kF1)}},
      {"\x1b[11~", {Key(key::kF1)}},
      {"\x1b[[A", {Key(key::kF1)}},
      {"\x1bOS", {Key(key::Function(4))}},
      {"\x1b[[E", {Key(key::Function(5))}},
      {"\x1b[15~", {Key(key::Function(5))}},
      {"\x1b[17~", {Key(key::Function(6))}},
      {"\x1b[21~", {Key(key::Function(10))}},
      {"\x1b[23~", {Key(key::Function(11))}},
      {"\x1b[24~", {Key(key::Function(12))}},
      // Plain bytes.
      {"\r", {Key(key::kEnter)}},
      {"\n", {Key(key::kEnter)}},
      {"\x7f", {Key(key::kBackspace)}},
      {"\x08", {Key(key::kBackspace)}},
      {"\t", {Key(key::kTab)}},
      {" ", {Key(key::kSpace)}},
      {"aZ", {Key(0x1E61), Key(0x2C5A)}},
      {"\x01", {Key(0x1E01)}},
      {"\x03", {kBreak}},
      {"\x1a", {kSuspend}},
      // The kitty keyboard protocol: Escape at once, Ctrl-C as Ctrl-Break
      // (also with Caps Lock on), keypad keys by their own numbers.
      {"\x1b[27u", {Key(key::kEscape)}},
      {"\x1b[27u\x1b[27u", {Key(key::kEscape), Key(key::kEscape)}},
      {"\x1b[13u", {Key(key::kEnter)}},
      {"\x1b[99;5u", {kBreak}},
      {"\x1b[99;69u", {kBreak}},
      {"\x1b[122;5u", {kSuspend}},
      {"\x1b[97;5u", {Key(0x1E01)}},
      {"\x1b[97u", {Key(0x1E61)}},
      {"\x1b[57414u", {Key(key::kEnter)}},
      {"\x1b[57401u", {Key(0x0332)}},
      {"\x1b[57413u", {Key(*key::ForCharacter('+'))}},
      {"\x1b[57417u", {Key(key::kLeft)}},
      {"\x1b[57422u", {Key(key::kPgDn)}},
      {"\x1b[57426u", {Key(key::kDel)}},
      {"\x1b[57427u", {}},
      // Reports that came too late for the start-up probe, and strings
      // terminals send of their own: consumed whole, whatever they hold.
      {"\x1bP1$r0;38:2:1:2:3m\x1b\\", {}},
      {"\x1bP1+r524742\x07"
       "a",
       {Key(0x1E61)}},
      {"\x1bP0$r\x1b\\\x1b[?62;c", {}},
      {"\x1b_Gi=31;OK\x1b\\", {}},
      {"\x1b_Gi=31;EINVAL:bad\x07"
       "a",
       {Key(0x1E61)}},
      {"\x1b]11;rgb:ffff/ffff/dddd\x1b\\", {}},
      {"\x1b]10;rgb:0000/0000/0000\x07", {}},
      {"\x1b^private\x1b\\", {}},
      {"\x1bXstart of string\x1b\\", {}},
      {"\x1b[6;20;10t\x1b[4;500;800t\x1b[8;25;80t", {}},
      {"\x1b[?0u\x1b[?62;4;22c", {}},
      // Not keys of the PC: a UTF-8 character, a terminal's report, unknown finals.
      {"\xc3\xa9", {}},
      {"\xe2\x82\xac"
       "b",
       {Key(0x3062)}},
      {"\x1b[?1u", {}},
      {"\x1b[?62;22c", {}},
      {"\x1b[99x", {}},
      // Escape sent at once with a character is Alt with its key: ASCII 0,
      // the scan code; the top row's digits, - and = as 78h-83h.
      {"\x1bx", {Key(0x2D00)}},
      {"\x1bZ", {Key(0x2C00)}},
      {"\x1b"
       "1",
       {Key(0x7800)}},
      {"\x1b!", {Key(0x7800)}},
      {"\x1b=", {Key(0x8300)}},
      {"\x1b;", {Key(0x2700)}},
      {"\x1b ", {Key(key::kSpace)}},
      {"\x1b[120;3u", {Key(0x2D00)}},
      // Alt with Enter, Tab, Backspace and Escape: the BIOS's Alt words, as
      // Escape before the key's byte or as kitty reports them.
      {"\x1b\r", {Key(0x1C00)}},
      {"\x1b\n", {Key(0x1C00)}},
      {"\x1b\t", {Key(0xA500)}},
      {"\x1b\x7f", {Key(0x0E00)}},
      {"\x1b\x08", {Key(0x0E00)}},
      {"\x1b\x1b\x1b", {Key(0x0100)}},  // and a third Escape pending (below)
      {"\x1b[13;3u", {Key(0x1C00)}},
      {"\x1b[27;3u", {Key(0x0100)}},
      {"\x1b[9;3u", {Key(0xA500)}},
      {"\x1b[127;3u", {Key(0x0E00)}},
      // A second Escape before a key's sequence is Alt with that key (rxvt).
      {"\x1b\x1b[A", {Key(0x9800)}},
      {"\x1b\x1bOP", {Key(0x6800)}},
      {"\x1b\x1b[6~", {Key(0xA100)}},
      {"\x1b\x1bx", {Key(0x2D00)}},
      // Escape before a control byte with no Alt word: both keys.
      {"\x1b\x03", {Key(key::kEscape), kBreak}},
      {"\x1b\x01", {Key(key::kEscape), Key(0x1E01)}},
      // A control byte cuts a sequence off and counts itself.
      {"\x1b[5\r", {Key(key::kEnter)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    const std::string bytes = c.bytes;
    const std::vector<InputEvent> got = Decode(decoder, bytes);
    EXPECT_EQ(got, c.want) << "bytes: " << testing::PrintToString(bytes);
    // Only a trailing Escape is left for the timeout.
    EXPECT_EQ(decoder.Pending(), bytes == "\x1b\x1b\x1b") << testing::PrintToString(bytes);
  }
}

TEST(KeyDecoderTest, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder decoder;
  EXPECT_TRUE(Decode(decoder, "\x1b").empty());
  EXPECT_TRUE(decoder.Pending());
  std::vector<InputEvent> out;
  decoder.TimedOut(out);
  EXPECT_EQ(out, std::vector<InputEvent>{Key(pc::key_word::kEscape)});
  EXPECT_FALSE(decoder.Pending());

  // Two Escapes sent together are Alt with Escape, once nothing follows.
  EXPECT_TRUE(Decode(decoder, "\x1b\x1b").empty());
  out.clear();
  decoder.TimedOut(out);
  EXPECT_EQ(out, std::vector<InputEvent>{Key(0x0100)});

  // Alt-[ and Alt-O, which start sequences, once nothing follows.
  for (const auto& [bytes, word] : {std::pair{"\x1b[", 0x1A00}, std::pair{"\x1bO", 0x1800}}) {
    EXPECT_TRUE(Decode(decoder, bytes).empty());
    out.clear();
    decoder.TimedOut(out);
    EXPECT_EQ(out, (std::vector<InputEvent>{Key(static_cast<std::uint16_t>(word))})) << bytes;
  }

  // Nothing pending: a timeout changes nothing.
  out.clear();
  decoder.TimedOut(out);
  EXPECT_TRUE(out.empty());
}

// ESC P, _, ], ^ and X begin a terminal's strings, or are Alt with a key.
TEST(KeyDecoderTest, AltWithAStringsIntroducerIsTypedWhenNoTerminatorFollows) {
  namespace key = pc::key_word;
  struct Case {
    const char* bytes;
    std::vector<InputEvent> want;  // after the timeout
  };
  const Case cases[] = {
      {"\x1bP", {Key(0x1900)}},
      {"\x1b_", {Key(0x8200)}},
      {"\x1b]", {Key(0x1B00)}},
      {"\x1b^", {Key(0x7D00)}},
      {"\x1bXa", {Key(0x2D00), Key(0x1E61)}},
      {"\x1bPab", {Key(0x1900), Key(0x1E61), Key(0x3062)}},
      {"\x1bPa\x1b", {Key(0x1900), Key(0x1E61), Key(key::kEscape)}},
      // A character's first byte last: the timeout ends it too.
      {"\x1bPa\xC3", {Key(0x1900), Key(0x1E61)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    KeyDecoder decoder;
    EXPECT_TRUE(Decode(decoder, c.bytes).empty());
    EXPECT_TRUE(decoder.Pending());
    std::vector<InputEvent> out;
    decoder.TimedOut(out);
    EXPECT_EQ(out, c.want);
    EXPECT_FALSE(decoder.Pending());
  }
  // An Escape that cuts the string short starts a key of its own.
  KeyDecoder decoder;
  EXPECT_EQ(Decode(decoder, "\x1bPa\x1b[A"), std::vector<InputEvent>{Key(key::kUp)});
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  EXPECT_TRUE(Decode(decoder, "\x1b[").empty());
  EXPECT_TRUE(Decode(decoder, "6").empty());
  EXPECT_EQ(Decode(decoder, "~"), std::vector<InputEvent>{Key(pc::key_word::kPgDn)});
  // A late reply in pieces, each read before the timeout: no key at all.
  for (const char* piece : {"\x1b", "_Gi=3", "1;OK\x1b", "\\\x1b[6;2", "0;10t\x1b", "[?62;4c"}) {
    EXPECT_TRUE(Decode(decoder, piece).empty()) << piece;
  }
  EXPECT_FALSE(decoder.Pending());
  // Absurdly long parameters are bounded, not overflowed.
  EXPECT_TRUE(
      Decode(decoder, "\x1b[" + std::string(50, '9') + ";" + std::string(50, '9') + ";1;2;3;4;5~")
          .empty());
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
