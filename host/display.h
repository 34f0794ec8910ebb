// A display: shows the machine to a person or a test, and feeds it keys.
#pragma once

#include "pc/driver.h"
#include "pc/machine.h"

namespace host {

class Display : public pc::Driver {
 public:
  // Before the program's first instruction.
  virtual void Start(pc::Machine& machine) { (void)machine; }
  // After the program ended with exit_code: present the last frame, restore
  // whatever the display took over.
  virtual void Finish(pc::Machine& machine, int exit_code) = 0;
};

}  // namespace host
