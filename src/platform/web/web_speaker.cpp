#include "platform/web/web_speaker.h"

#include <emscripten.h>

#include "platform/sound/square_wave.h"

namespace platform::web {

namespace {

constexpr double speaker_gain = 0.09;  // of full scale: a modest volume

// The audio clock runs this far behind the page's clock, so that a note queued now
// still lies ahead of what the sound device is playing.
constexpr double audio_lag_s = 0.03;

// clang-format off
// The page makes the sound's output once a gesture lets it (and says so when the
// browser refuses: the game then plays on without sound).
EM_JS(void, page_start_sound, (double gain), { Module.trenchPage.audio.start(gain); });
// The output's level from now on; the page remembers a mute the player turned on or off.
EM_JS(void, page_set_gain, (double gain, int muted, int remember), {
  Module.trenchPage.audio.setGain(gain);
  if (remember) Module.trenchPage.keepSetting('mute', muted ? 'yes' : 'no');
});

// A note from start_ms to end_ms of the page's clock. `joins` says that it follows the
// last note without a gap at the same pitch: then that note's wave just goes on.
EM_JS(void, page_play_note, (double start_ms, double end_ms, double hz, int joins, double lag_s), {
  const audio = Module.trenchPage.audio;
  const context = audio.context;
  if (!context || context.state !== 'running') return;
  // The two clocks are matched afresh whenever the speaker was silent, so that they never
  // drift apart while a run of notes keeps its exact lengths.
  if (audio.playing.length === 0 || !joins && start_ms > audio.lastEndMs) {
    audio.offsetS = context.currentTime + lag_s - performance.now() / 1000;
  }
  audio.playing = audio.playing.filter((o) => o.endS > context.currentTime);
  const start = start_ms / 1000 + audio.offsetS;
  const end = end_ms / 1000 + audio.offsetS;
  const last = audio.playing[audio.playing.length - 1];
  if (joins && last) {
    last.oscillator.stop(end);
    last.endS = end;
  } else {
    const oscillator = context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    oscillator.connect(audio.output);
    oscillator.start(start);
    oscillator.stop(end);
    audio.playing.push({oscillator, endS: end});
  }
  audio.lastEndMs = end_ms;
  audio.notes += 1;
});

EM_JS(void, page_stop_sound, (), {
  const audio = Module.trenchPage.audio;
  if (!audio.context) return;
  for (const o of audio.playing) o.oscillator.stop();
  audio.playing = [];
});
// clang-format on

double page_ms_from_ticks(const BrowserClock& clock, std::int64_t ticks) {
  const std::int64_t ns =
      ticks / pit_ticks_per_s * ns_per_s + ticks % pit_ticks_per_s * ns_per_s / pit_ticks_per_s;
  return clock.page_ms_from_ns(ns);
}

}  // namespace

void WebSpeaker::play(Note note) {
  const ScheduledNote scheduled = schedule_.play(note, pit_ticks_from_ns(clock_.now_ns()));
  const bool joins = scheduled.phase_tick != scheduled.start_tick;
  page_play_note(page_ms_from_ticks(clock_, scheduled.start_tick),
                 page_ms_from_ticks(clock_, scheduled.end_tick), pit_clock_hz / scheduled.divisor,
                 joins ? 1 : 0, audio_lag_s);
}

void WebSpeaker::stop() {
  schedule_.stop();
  page_stop_sound();
}

SpeakerStatus WebSpeaker::status() { return schedule_.status(pit_ticks_from_ns(clock_.now_ns())); }

double WebSpeaker::gain() const {
  return speaker_gain * volume_level(speaker_amplitude, volume_, muted_) / speaker_amplitude;
}

void WebSpeaker::start_sound() { page_start_sound(gain()); }

void WebSpeaker::set_volume(int volume, bool muted, bool remember) {
  volume_ = volume;
  muted_ = muted;
  page_set_gain(gain(), muted ? 1 : 0, remember ? 1 : 0);
}

}  // namespace platform::web
