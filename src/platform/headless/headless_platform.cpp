#include "platform/headless/headless_platform.h"

namespace platform::headless {

HeadlessPlatform::HeadlessPlatform(Tape tape, std::uint64_t max_reads)
    : tape_(std::move(tape)), max_reads_(max_reads) {}

void HeadlessPlatform::show(const std::uint8_t* pixels, int width, int height,
                            const Palette& palette, Show why) {
  if (show_observer_) show_observer_(pixels, width, height, palette, why);
}

InputState HeadlessPlatform::poll_input(std::uint64_t, InputSink&) { return InputState::more; }
InputState HeadlessPlatform::wait_input(InputSink&) { return InputState::exhausted; }
void HeadlessPlatform::speaker_play(Note note) { notes_log_.push_back(note); }
void HeadlessPlatform::speaker_stop() { speaker_queue_.clear(); }
SpeakerStatus HeadlessPlatform::speaker_status() { return {0, 0}; }
void HeadlessPlatform::sleep_s(double seconds) { now_s_ += seconds; }
void HeadlessPlatform::console_error(std::string_view text) { console_ += text; }

std::vector<Note> HeadlessPlatform::take_notes() {
  std::vector<Note> notes;
  notes.swap(notes_log_);
  return notes;
}

void HeadlessPlatform::advance_speaker_to(double) {}

}  // namespace platform::headless
