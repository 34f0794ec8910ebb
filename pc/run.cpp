/*
 * Runs the program, turning a ProgramExit thrown by Exit into its code.
 */
#include "pc/run.h"

namespace pc {

int Run(Machine& machine, const Program& program) {
  try {
    program(machine);
    return 0;
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace pc
