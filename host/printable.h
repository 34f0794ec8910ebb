// Text from outside (the command line, file names, the environment) made safe
// to quote in a message on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace host {

// text with every byte a terminal could act on written out as an escape, as
// bash's $'...' writes it: control characters (\e, \a, \n, \t, \x01 and so
// on, DEL as \x7f), the C1 controls in UTF-8 and bytes that are not UTF-8
// (\xc2\x9b, \xff), and the backslash itself (\\). Other UTF-8 stays as it is.
std::string Printable(std::string_view text);

}  // namespace host
