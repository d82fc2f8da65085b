// The speaker's sound: notes travel from the game thread to the audio callback
// through a lock-free single-producer single-consumer ring, and the callback turns
// the notes into a square wave sample by sample on the same clock as the game.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/sound/speaker_schedule.h"

namespace platform {

constexpr std::int64_t sample_rate_hz = 48'000;
constexpr int samples_per_buffer = 512;
constexpr std::int16_t speaker_amplitude = 3'000;  // of 32,767: a modest volume
// How long after it is played a note that starts the sound afresh sounds: half a
// buffer, 5.3 ms, so a note held up that much still joins the one before it, and the
// sound comes only a little later than the buffers alone make it.
constexpr std::int64_t sound_lead_ticks = samples_per_buffer / 2 * pit_ticks_per_s / sample_rate_hz;

// Sample n is heard for the clock time n / sample_rate_hz s.
constexpr std::int64_t sample_from_ns(std::int64_t ns) {
  return ns / ns_per_s * sample_rate_hz + ns % ns_per_s * sample_rate_hz / ns_per_s;
}

// What the game tells the callback: a note on the clock, or "silence now".
struct SpeakerEvent {
  ScheduledNote note;
  bool stop;
};

// One producer pushes, one consumer reads and pops; neither ever waits.
template <typename T, std::size_t Capacity>
class SpscRing {
 public:
  bool push(const T& item) {  // producer; false when full
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
    items_[head % Capacity] = item;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  std::size_t size() const {  // consumer
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
  }
  const T& at(std::size_t i) const {  // consumer: i-th from the oldest, i < size()
    return items_[(tail_.load(std::memory_order_relaxed) + i) % Capacity];
  }
  void pop(std::size_t count) {  // consumer
    tail_.store(tail_.load(std::memory_order_relaxed) + count, std::memory_order_release);
  }

 private:
  std::array<T, Capacity> items_{};
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

using SpeakerRing = SpscRing<SpeakerEvent, 64>;

// Fills out[0 .. count) with samples first_sample onwards and pops the notes that end
// within them. A note covers the samples whose time lies in [start, end): boundaries fall
// on the exact sample time, and a note that starts where the last one ended joins it
// without a gap. The wave is +amplitude for the first half of each cycle of
// divisor ticks, counted from the note's phase tick, and -amplitude for the second: no
// offset.
// Drops every event up to the last stop: what was queued before it is never heard.
inline void take_stops(SpeakerRing& ring) {
  for (std::size_t i = ring.size(); i > 0; --i) {
    if (ring.at(i - 1).stop) {
      ring.pop(i);
      return;
    }
  }
}

// `level` is the wave's height: speaker_amplitude at full volume.
inline void render_square_wave(SpeakerRing& ring, std::int16_t* out, int count,
                               std::int64_t first_sample, std::int16_t level = speaker_amplitude) {
  take_stops(ring);
  std::size_t available = ring.size();
  // Times as ticks * sample_rate_hz, so sample and tick boundaries compare exactly.
  for (int i = 0; i < count; ++i) {
    const std::int64_t t = (first_sample + i) * pit_ticks_per_s;
    while (available > 0 && ring.at(0).note.end_tick * sample_rate_hz <= t) {
      ring.pop(1);
      --available;
    }
    std::int16_t value = 0;
    if (available > 0) {
      const ScheduledNote& note = ring.at(0).note;
      if (t >= note.start_tick * sample_rate_hz) {
        const std::int64_t into_wave = t - note.phase_tick * sample_rate_hz;
        const std::int64_t cycle = note.divisor * sample_rate_hz;
        value = into_wave % cycle < cycle / 2 ? level : static_cast<std::int16_t>(-level);
      }
    }
    out[i] = value;
  }
}

// Chooses the samples each callback renders: contiguous with the buffer before, so that
// notes keep their exact lengths, and about lag_samples behind the clock, so that a note
// queued "now" is never already behind the sound. A device whose own clock runs a little
// fast or slow (or a file writer that runs at its own pace) moves the buffers away from
// that distance; they are brought back only while the speaker is silent, by a buffer of
// extra silence (none: render nothing of the clock's time) or by skipping silent time,
// so that a note is never cut or played twice. Only a buffer that would reach past the
// clock, or a device stalled far behind, is corrected in the middle of a note.
class SampleTimeline {
 public:
  static constexpr std::int64_t lag_samples = 2 * samples_per_buffer;
  static constexpr std::int64_t max_lag_samples = 10 * samples_per_buffer;

  // The first sample of the clock's time to render now, or none for a buffer of silence.
  std::optional<std::int64_t> first_sample(std::int64_t now_sample, int count, bool sounding) {
    const std::int64_t usual = now_sample - lag_samples;
    std::int64_t first = next_.value_or(usual);
    if (first + count > now_sample || (!sounding && first > usual)) return std::nullopt;
    if (first < now_sample - max_lag_samples || (!sounding && first < usual - count)) {
      first = usual;
    }
    next_ = first + count;
    return first;
  }

 private:
  std::optional<std::int64_t> next_;
};

}  // namespace platform
