// A display's recordings: the whole run's (--record) and the key script's
// (rec:PATH.png until rec:stop); both may run at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/recording.h"
#include "host/video_state.h"
#include "pc/clock.h"

namespace host {

class Recorder {
 public:
  // The whole run is to be recorded into path, from its first instruction.
  void RecordWholeRun(std::filesystem::path path) { whole_run_path_ = std::move(path); }
  // The run starts: what the display shows at `at` opens the whole run's recording.
  void StartRun(const VideoState& state, pc::Micros at);

  // rec:PATH.png and rec:stop at `at`.
  void StartScripted(const std::filesystem::path& path, const VideoState& state, pc::Micros at);
  void StopScripted(pc::Micros at);

  // A frame the display sampled.
  void Present(const VideoState& state);
  // True while a recording runs: then the display samples every frame.
  bool Active() const { return whole_run_.has_value() || scripted_.has_value(); }
  // Ends every recording still running at `at`.
  void EndAll(pc::Micros at);

  // Why the first recording that failed could not be written; empty if none.
  const std::string& Error() const { return error_; }

 private:
  void Start(std::optional<Recording>& slot, const std::filesystem::path& path,
             const VideoState& state, pc::Micros at);
  void End(std::optional<Recording>& slot, pc::Micros at);

  std::optional<std::filesystem::path> whole_run_path_;
  std::optional<Recording> whole_run_;
  std::optional<Recording> scripted_;
  std::string error_;
};

}  // namespace host
