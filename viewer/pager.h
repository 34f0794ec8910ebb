// The pager: loads one art file through the interpreter and scrolls it.
#pragma once

#include <cstdint>
#include <span>

#include "kit/console.h"
#include "viewer/ansi.h"

namespace viewer {

// Shows the named file (a DOS name of at most 12 characters) until Escape.
void ViewFile(kit::Console& console, AnsiInterpreter& ansi, std::span<const std::uint8_t> name);

}  // namespace viewer
