// The headless display: virtual time, scripted keys, snapshots and a frame log.
#pragma once

#include "host/display.h"

namespace host {

class HeadlessDisplay : public Display {
 public:
  using Display::Display;

  void OnFrame(pc::Machine& machine) override;
  void OnIdle(pc::Machine& machine) override;
};

}  // namespace host
