/*
 * Notes are timed on the game's thread and turned into samples in SDL's audio callback. Playing or
 * stopping updates the schedule, which alone answers status queries, and with a device open also
 * pushes an entry into the ring the callback reads. The volume level crosses between the threads
 * as an atomic.
 */
#include "platform/sdl/speaker.h"

#include <SDL.h>

#include <cstring>
#include <optional>

#include "platform/sound/volume.h"

namespace platform::sdl {

namespace {
std::string sdl_error() {
  const char* error = SDL_GetError();
  // An empty reason would read as a working device, so a blank SDL error gets a fallback text.
  return *error != '\0' ? error : "no sound device found";
}
}  // namespace

Speaker::Speaker(const Clock& clock) : clock_(clock) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    silent_because_ = sdl_error();
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(sample_rate_hz);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = samples_per_buffer;
  wanted.callback = fill;
  wanted.userdata = this;
  // No changes allowed: SDL converts to whatever the device wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    silent_because_ = sdl_error();
    // Undone here because the destructor returns early when device_ is 0.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // SDL opens a device paused; the callbacks start with this call.
  SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::play(Note note) {
  const ScheduledNote scheduled = schedule_.play(note, pit_ticks_from_ns(clock_.now_ns()));
  // A full ring (a stalled device) only loses sound; the timing above stays.
  if (device_ != 0) ring_.push({scheduled, false});
}

void Speaker::stop() {
  schedule_.stop();
  if (device_ != 0) ring_.push({{}, true});
}

void Speaker::set_volume(int volume, bool muted) {
  level_.store(volume_level(speaker_amplitude, volume, muted), std::memory_order_relaxed);
}

SpeakerStatus Speaker::status() { return schedule_.status(pit_ticks_from_ns(clock_.now_ns())); }

void Speaker::fill(void* self, std::uint8_t* stream, int length) {
  auto& speaker = *static_cast<Speaker*>(self);
  // SDL gives the length in bytes: 1024 bytes are 512 mono samples.
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  take_stops(speaker.ring_);
  const std::optional<std::int64_t> first = speaker.timeline_.first_sample(
      sample_from_ns(speaker.clock_.now_ns()), count, speaker.ring_.size() > 0);
  if (first) {
    render_square_wave(speaker.ring_, reinterpret_cast<std::int16_t*>(stream), count, *first,
                       speaker.level_.load(std::memory_order_relaxed));
  } else {
    // SDL leaves the buffer uninitialized, so silence must be written too.
    std::memset(stream, 0, static_cast<std::size_t>(length));
  }
}

}  // namespace platform::sdl
