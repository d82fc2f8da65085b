// The deterministic platform for tests and tools: keys from a tape, a virtual
// clock that never really waits, a log of the speaker's notes, and the shown
// pictures handed to an optional observer (frame dumps).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/native/native_file_store.h"
#include "platform/platform.h"
#include "platform/tapes/tape.h"
#include "platform/tapes/tape_input.h"

namespace platform::headless {

// The virtual clock counts ticks of 1 / (pit_clock_hz * scroll_slots_per_s) s, so that a
// timer period, a frame slot and a scroll slot are all whole numbers of ticks and the
// speaker's timing stays exact however often the clock moves.
constexpr std::uint64_t clock_ticks_per_pit_tick = scroll_slots_per_s;
constexpr std::uint64_t clock_ticks_per_s = pit_ticks_per_s * clock_ticks_per_pit_tick;
constexpr std::uint64_t clock_ticks_per_timer_period =
    pit_ticks_per_period * clock_ticks_per_pit_tick;
constexpr std::uint64_t clock_ticks_per_frame_slot = clock_ticks_per_s / frame_slots_per_s;
constexpr std::uint64_t clock_ticks_per_scroll_slot = clock_ticks_per_s / scroll_slots_per_s;
static_assert(clock_ticks_per_s % frame_slots_per_s == 0);

class HeadlessPlatform final : public Platform {
 public:
  // Files are the real ones unless a test gives a store of its own (it must outlive this).
  explicit HeadlessPlatform(PackedTape tape = {}, std::uint64_t max_reads = default_max_reads,
                            FileStore* files = nullptr);

  // Moves the clock by the pacing slot of `why` (none for Show::now), then tells the observer.
  void show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
            Show why) override;
  // Releases every entry with READ <= read; read_limit once read reaches max_reads,
  // exhausted when the tape has no entry left.
  InputState poll_input(std::uint64_t read, InputSink& sink) override;
  // Releases the next unreleased entry whatever its READ; exhausted when none is left.
  InputState wait_input(InputSink& sink) override;
  void speaker_play(Note note) override;
  void speaker_stop() override;
  SpeakerStatus speaker_status() override;
  void sleep_s(double seconds) override;
  void set_typing_cursor(const TypingCursor&) override {}  // nothing is shown over pages
  void console_error(std::string_view text) override;
  FileStore& file_store() override {
    if (files_ != nullptr) return *files_;
    return real_files_;
  }

  // Called for every picture shown, with the reason.
  using ShowObserver =
      std::function<void(const std::uint8_t* pixels, int width, int height, const Palette&, Show)>;
  void on_show(ShowObserver observer) { show_observer_ = std::move(observer); }

  std::vector<Note> take_notes();  // notes queued since the last call
  double now_s() const { return static_cast<double>(now_ticks_) / clock_ticks_per_s; }
  const std::string& console() const { return console_; }  // everything written to the console
  std::size_t tape_entries_released() const { return input_.released(); }  // the tape's first ones

 private:
  void advance_speaker();  // drops the notes that have finished by now

  TapeInput input_;
  ShowObserver show_observer_;
  std::vector<Note> notes_log_;
  // The speaker's queue on the virtual clock: the front note is playing until note_end_ticks_.
  std::deque<Note> speaker_queue_;
  std::uint64_t note_end_ticks_ = 0;
  std::uint64_t now_ticks_ = 0;
  std::string console_;
  native::NativeFileStore real_files_;
  FileStore* files_;
};

}  // namespace platform::headless
