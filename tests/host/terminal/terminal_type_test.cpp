// What TERM's terminfo entry says the display may send.
#include <gtest/gtest.h>

#include "host/terminal/terminal_type.h"

namespace {

// Cells are shifted only where the entry deletes and inserts characters in
// the form the encoder sends; an entry without them, a terminal terminfo
// does not know and no TERM at all get every cell written.
TEST(TerminalTypeTest, CellsShiftOnlyWhereTheEntrySaysSo) {
  struct Case {
    const char* term;
    bool shifts;
  };
  const Case cases[] = {
      {"xterm-256color", true}, {"linux", true}, {"tmux-256color", true},        {"screen", true},
      {"vt100", false},         {"dumb", false}, {"kb-no-such-terminal", false}, {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::terminal::CanShiftCells(c.term), c.shifts)
        << (c.term == nullptr ? "TERM unset" : c.term);
  }
}

}  // namespace
