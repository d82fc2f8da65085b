// The speaker: tones queued as notes and played in the background.
#pragma once

#include <cstdint>

#include "devices/real.h"
#include "platform/platform.h"

namespace devices {

class Keyboard;

// divisor = this / frequency. The game's own formula divides by 1,193,180, a rounded
// figure for the timer's clock, while the timer counts at pit_clock_hz (1,193,182), so a
// tone sounds a hair sharp (200 Hz plays at 200.03 Hz). Keeping the game's figure keeps
// its divisors, and with them every recorded note, as the game made them.
constexpr int tone_divisor_clock = 1'193'180;
constexpr int ticks_to_d = 22;  // d = duration in clock ticks * 22
constexpr int lowest_tone_hz = 37;
constexpr int highest_tone_hz = 32'767;
constexpr Real duration_limit_ticks = 65'536;  // durations must stay below this
constexpr long longest_d = 65'535;

// The console bell: a short tone through the same queue.
constexpr platform::Note bell_note = {tone_divisor_clock / 800, 146};  // 800 Hz, about 0.25 s

class Tones {
 public:
  Tones(platform::Platform& platform, Keyboard& keyboard)
      : platform_(platform), keyboard_(keyboard) {}

  // Frequency 37 to 32,767 Hz, duration 0 <= t < 65,536 clock ticks of 1/18.2 s;
  // otherwise "Illegal function call". t = 0 silences the speaker and empties the queue.
  // Waits only while the queue is full (at most one note waiting, the playing one
  // with at most one timer period left), checking for Ctrl+Break meanwhile.
  void play_tone(int frequency, Real duration);
  void bell();

 private:
  // Waits until the speaker can take another note, then queues it.
  void queue_note(platform::Note note);

  platform::Platform& platform_;
  Keyboard& keyboard_;
};

}  // namespace devices
