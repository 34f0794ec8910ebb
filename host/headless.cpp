#include "host/headless.h"

namespace host {

void HeadlessDisplay::OnFrame(pc::Machine& machine) {
  // The script first: a recording it stops at this moment ends without this frame.
  PlayDue(machine);
  if (NeedsEveryFrame()) SampleFrame(machine);
}

void HeadlessDisplay::OnIdle(pc::Machine& machine) {
  // Waiting costs nothing in virtual time: jump to the next event, or to the
  // end of a trailing wait; past that the script is used up.
  const pc::Micros until = player_.NextAt().value_or(player_.End());
  if (until <= machine.Now() && !player_.NextAt()) {
    EndRun(machine, kScriptRanOut, "the program waits for a key and the key script has none left");
  }
  if (until > machine.Now()) machine.Delay(until - machine.Now());
  PlayDue(machine);
}

}  // namespace host
