// Tones: notes for the speaker, with the short wait that keeps its queue short.
#include "devices/tones.h"

#include <algorithm>

#include "devices/errors.h"
#include "devices/keyboard.h"

namespace devices {
namespace {

// The shortest sleep of the wait, should the speaker report a note with no time left
// while others wait behind it.
constexpr double min_sleep_periods = 0.25;

}  // namespace

void Tones::play_tone(int frequency, Real duration) {
  if (frequency < lowest_tone_hz || frequency > highest_tone_hz ||
      !(duration >= 0 && duration < duration_limit_ticks))
    fail(Error::illegal_function_call);
  if (duration == 0) {
    platform_.speaker_stop();
    return;
  }
  const long d = std::min(whole(duration * ticks_to_d), longest_d);
  if (d == 0) return;
  queue_note({static_cast<std::uint16_t>(tone_divisor_clock / frequency),
              static_cast<std::uint32_t>(d + d / 2)});
}

void Tones::bell() { queue_note(bell_note); }

// The speaker takes a note once at most one is waiting and the playing one has at
// most one timer period left. Sleeps for the time that must pass at least, so the
// wait never spins; a Ctrl+Break still ends it.
void Tones::queue_note(platform::Note note) {
  for (;;) {
    const platform::SpeakerStatus status = platform_.speaker_status();
    if (status.waiting <= 1 && status.periods_left <= 1) break;
    keyboard_.check_break();
    // With more than one note waiting, the playing note must end first; otherwise it
    // must come down to its last period.
    const double periods = status.waiting > 1 ? status.periods_left : status.periods_left - 1;
    platform_.sleep_s(std::max(periods, min_sleep_periods) * platform::timer_period_s);
  }
  platform_.speaker_play(note);
}

}  // namespace devices
