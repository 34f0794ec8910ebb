// The seam between the modelled PC and whatever shows it to a person or a test.
#pragma once

namespace pc {

class Machine;

// Called from inside the programs' busy loops, on the one thread.
class Driver {
 public:
  virtual ~Driver() = default;
  // Machine time crossed a 70 Hz frame edge: present, pace, take keys.
  virtual void OnFrame(Machine& machine) = 0;
  // The program polls an empty keyboard again: it is waiting for a key.
  virtual void OnIdle(Machine& machine) = 0;
  // A DOS call is taking host time that machine time does not show (a long
  // listing, a big file read), called now and then from inside it: a display
  // looks at signals and keys here. Machine time does not move.
  virtual void OnLongCall(Machine& machine) { (void)machine; }
};

}  // namespace pc
