/*
 * Runs on a virtual clock, now_ticks_, that moves only in show and sleep_s. The speaker has no
 * events of its own: speaker_play and speaker_status first call advance_speaker, which drops the
 * notes the clock has passed. Input calls go to the tape reader and leave the clock alone.
 */
#include "platform/headless/headless_platform.h"

#include <cmath>

namespace platform::headless {

HeadlessPlatform::HeadlessPlatform(PackedTape tape, std::uint64_t max_reads, FileStore* files)
    : input_(std::move(tape), max_reads), files_(files) {}

void HeadlessPlatform::show(const std::uint8_t* pixels, int width, int height,
                            const Palette& palette, Show why) {
  if (why == Show::frame) now_ticks_ += clock_ticks_per_frame_slot;
  if (why == Show::scroll) now_ticks_ += clock_ticks_per_scroll_slot;
  if (show_observer_) show_observer_(pixels, width, height, palette, why);
}

InputState HeadlessPlatform::poll_input(std::uint64_t read, InputSink& sink) {
  return input_.poll(read, sink);
}

InputState HeadlessPlatform::wait_input(InputSink& sink) { return input_.wait(sink); }

void HeadlessPlatform::speaker_play(Note note) {
  notes_log_.push_back(note);
  // Finished notes must go first, or the new one would be timed from an end already past.
  advance_speaker();
  if (speaker_queue_.empty())
    note_end_ticks_ = now_ticks_ + note.periods * clock_ticks_per_timer_period;
  speaker_queue_.push_back(note);
}

// note_end_ticks_ may go stale here: it is set again when a note enters the empty queue.
void HeadlessPlatform::speaker_stop() { speaker_queue_.clear(); }

SpeakerStatus HeadlessPlatform::speaker_status() {
  advance_speaker();
  if (speaker_queue_.empty()) return {0, 0};
  return {static_cast<int>(speaker_queue_.size() - 1),
          static_cast<double>(note_end_ticks_ - now_ticks_) / clock_ticks_per_timer_period};
}

void HeadlessPlatform::advance_speaker() {
  while (!speaker_queue_.empty() && note_end_ticks_ <= now_ticks_) {
    speaker_queue_.pop_front();
    if (!speaker_queue_.empty()) {
      // Counted from the previous note's end, not from now: with notes of 2 and 3 periods queued
      // at 0, a clock at 4 periods leaves 1 to play.
      note_end_ticks_ += speaker_queue_.front().periods * clock_ticks_per_timer_period;
    }
  }
}

void HeadlessPlatform::sleep_s(double seconds) {
  // Rounded to whole ticks, so a sleep of a whole number of timer periods is exact.
  if (seconds > 0)
    now_ticks_ += static_cast<std::uint64_t>(std::llround(seconds * clock_ticks_per_s));
}

void HeadlessPlatform::console_error(std::string_view text) { console_ += text; }

std::vector<Note> HeadlessPlatform::take_notes() {
  std::vector<Note> notes;
  notes.swap(notes_log_);
  return notes;
}

}  // namespace platform::headless
