// What the environment says of the terminal: whether it can show a full-
// screen picture at all, and whether it shows UTF-8.
#pragma once

#include <string>

namespace host::terminal {

// False, with the reason in error, when TERM is unset, empty or "dumb", or
// names a terminal whose terminfo entry has no cursor addressing. A name
// terminfo does not know is given the benefit of the doubt.
bool CanPlaceCursor(const char* term, std::string& error);

// True when TERM's terminfo entry deletes and inserts characters in a line
// with CSI n P and CSI n @, the forms the cell encoder sends. False for a
// name terminfo does not know: shifting is only ever a saving.
bool CanShiftCells(const char* term);

// True when the locale the environment names (LC_ALL, LC_CTYPE, LANG) uses
// UTF-8; a locale that is not installed is judged by its name. The process's
// own locale is left as it was.
bool LocaleIsUtf8();

}  // namespace host::terminal
