#include "host/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a message quotes reaches a terminal only as text: every byte a
// terminal acts on is written out, UTF-8 text stays as it is.
TEST(Printable, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string text;
    std::string printed;
  };
  const Case cases[] = {
      {"plain text, 8.3 NAME.ANS", "plain text, 8.3 NAME.ANS"},
      {"\x1b]0;pwned\a", "\\e]0;pwned\\a"},                    // a window title
      {"--x\x1b]52;c;aGk=\x1b\\", "--x\\e]52;c;aGk=\\e\\\\"},  // OSC 52, ST-ended
      {"a\tb\nc\rd\be\vf\fg", "a\\tb\\nc\\rd\\be\\vf\\fg"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9 \xe2\x96\x88 \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x96\x88 \xf0\x9f\x8e\xa8"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},         // CSI as a C1 control in UTF-8
      {"\xc2\xa0", "\xc2\xa0"},  // the first code point past C1
      {"\x9b"
       "31m\xff",
       "\\x9b31m\\xff"},                             // bytes that are no UTF-8
      {"\xc0\x9b", "\\xc0\\x9b"},                    // an overlong form
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"cut \xe2\x96", "cut \\xe2\\x96"},            // a sequence cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::Printable(c.text), c.printed) << c.printed;
  }
}

}  // namespace
