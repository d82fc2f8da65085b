// The speaker: notes timed on the clock for the game, and played through the
// sound device when there is one (without one the game goes on in silence, with the
// same timing).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/clock.h"
#include "platform/sound/speaker_schedule.h"
#include "platform/sound/square_wave.h"

namespace platform::sdl {

class Speaker {
 public:
  explicit Speaker(const Clock& clock);  // opens the default sound device if it can
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void play(Note note);
  void stop();
  // The wave's volume in percent, and the sound off or on: heard from the next buffer on.
  void set_volume(int volume, bool muted);
  SpeakerStatus status();
  // Why there is no sound device, as SDL says it; empty while one plays.
  const std::string& silent_because() const { return silent_because_; }

 private:
  static void fill(void* self, std::uint8_t* stream, int length);

  const Clock& clock_;
  SpeakerSchedule schedule_{sound_lead_ticks};          // the game thread's
  SpeakerRing ring_;                                    // game thread -> callback
  SampleTimeline timeline_;                             // the callback's
  std::atomic<std::int16_t> level_{speaker_amplitude};  // game thread -> callback
  std::uint32_t device_ = 0;                            // 0: no sound device
  std::string silent_because_;
};

}  // namespace platform::sdl
