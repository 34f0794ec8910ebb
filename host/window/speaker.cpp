#include "host/window/speaker.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

namespace host::window {

namespace {

constexpr int kRateHz = 48'000;
// The speaker was loud next to the desk; an eighth of full scale is quiet
// beside today's sounds.
constexpr std::int16_t kLevel = 4096;

// ALSA reports a machine without a sound card on standard error, line after
// line; the speaker is silent there without a word.
void IgnoreAlsaError(const char* file, int line, const char* function, int error,
                     const char* format, ...) {
  (void)file;
  (void)line;
  (void)function;
  (void)error;
  (void)format;
}

}  // namespace

void SquareWave(double frequency_hz, std::int64_t length_us, int rate_hz, std::int16_t level,
                std::vector<std::int16_t>& samples) {
  const auto count = static_cast<std::size_t>(length_us * rate_hz / 1'000'000);
  samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Which half period the sample falls in, counted from the start.
    const auto half =
        static_cast<std::int64_t>(2.0 * frequency_hz * static_cast<double>(i) / rate_hz);
    samples[i] = half % 2 == 0 ? level : static_cast<std::int16_t>(-level);
  }
}

Speaker::~Speaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Speaker::Open() {
  if (tried_) return device_ != 0;
  tried_ = true;
  snd_lib_error_set_handler(IgnoreAlsaError);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  audio_started_ = true;
  SDL_AudioSpec want{};
  want.freq = kRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  rate_hz_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Speaker::PlayTone(double frequency_hz, std::int64_t length_us) {
  if (!Open()) return;
  SquareWave(frequency_hz, length_us, rate_hz_, kLevel, samples_);
  SDL_QueueAudio(device_, samples_.data(),
                 static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
}

}  // namespace host::window
