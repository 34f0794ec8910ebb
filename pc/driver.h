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
};

}  // namespace pc
