// The web display: the VGA picture in the page's canvas.
#pragma once

#include <memory>

#include "host/display.h"
#include "host/key_script.h"

namespace host::web {

// Without a key script, the person's keys, machine time paced to the wall
// clock. With one, the script's keys in machine time, exactly as the headless
// display plays it (its snapshots are the same), the frames shown on the way.
std::unique_ptr<Display> MakeDisplay(KeyScript script);

}  // namespace host::web
