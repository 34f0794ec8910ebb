// The PC speaker through SDL's audio: a square wave, quietly. The audio is
// opened at the first tone, so a run that never beeps never loads a sound
// server's libraries; where there is no device the speaker stays silent.
#pragma once

#include <cstdint>
#include <vector>

namespace host::window {

class Speaker {
 public:
  Speaker() = default;
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Sounds frequency_hz for length_us, after what still sounds.
  void PlayTone(double frequency_hz, std::int64_t length_us);

 private:
  bool Open();

  std::uint32_t device_ = 0;    // SDL's audio device; 0 when none is open
  bool tried_ = false;          // opened, or failed to: not tried again
  bool audio_started_ = false;  // SDL's audio, to be stopped at the end
  int rate_hz_ = 0;
  std::vector<std::int16_t> samples_;
};

// The tone's samples at rate_hz: a square wave of amplitude level, its
// half periods as near the frequency's as whole samples allow.
void SquareWave(double frequency_hz, std::int64_t length_us, int rate_hz, std::int16_t level,
                std::vector<std::int16_t>& samples);

}  // namespace host::window
