// Runs a program on a machine and returns its exit code.
#pragma once

#include <functional>

#include "pc/machine.h"

namespace pc {

using Program = std::function<void(Machine&)>;

// The code of int 21h fn 4Ch, or 0 when the program returns on its own.
int Run(Machine& machine, const Program& program);

}  // namespace pc
