/*
 * Recorder holds up to two Recording slots, the whole run's and the scripted one. It opens, feeds
 * and closes each, and keeps the first error any of them reports, so later failures never
 * overwrite it.
 */
#include "host/recorder.h"

namespace host {

void Recorder::Start(std::optional<Recording>& slot, const std::filesystem::path& path,
                     const VideoState& state, pc::Micros at) {
  if (slot) End(slot, at);  // the key script's parser lets no two overlap; a guard
  slot.emplace();
  // A recording that fails to open is dropped at once, so it leaves Active false.
  if (!slot->Start(path, state, at)) {
    if (error_.empty()) error_ = slot->Error();
    slot.reset();
  }
}

void Recorder::End(std::optional<Recording>& slot, pc::Micros at) {
  if (!slot) return;
  if (!slot->End(at) && error_.empty()) error_ = slot->Error();
  slot.reset();
}

void Recorder::StartRun(const VideoState& state, pc::Micros at) {
  if (whole_run_path_) Start(whole_run_, *whole_run_path_, state, at);
}

void Recorder::StartScripted(const std::filesystem::path& path, const VideoState& state,
                             pc::Micros at) {
  Start(scripted_, path, state, at);
}

void Recorder::StopScripted(pc::Micros at) {
  End(scripted_, at);
}

void Recorder::Present(const VideoState& state) {
  for (std::optional<Recording>* slot : {&whole_run_, &scripted_}) {
    if (!*slot) continue;
    (*slot)->Present(state);
    // Write errors show through Error while a recording runs, so it is checked after every frame.
    if (!(*slot)->Error().empty() && error_.empty()) error_ = (*slot)->Error();
  }
}

void Recorder::EndAll(pc::Micros at) {
  End(scripted_, at);
  End(whole_run_, at);
}

}  // namespace host
