/*
 * One cursor moves through the tape: a poll hands the sink each entry that is due, a wait just the
 * next one.
 */
#include "platform/tapes/tape_input.h"

namespace platform {

void TapeInput::release(const TapeEntry& entry, InputSink& sink) {
  if (entry.ctrl_break) {
    sink.break_pressed();
  } else {
    sink.key_stroke(entry.bytes);
  }
}

InputState TapeInput::poll(std::uint64_t read, InputSink& sink) {
  // Tested first, so at the limit even due entries stay unreleased.
  if (read >= max_reads_) return InputState::read_limit;
  while (next_entry_ < tape_.size() && tape_[next_entry_].read <= read) {
    release(tape_[next_entry_++], sink);
  }
  return ended() ? InputState::exhausted : InputState::more;
}

InputState TapeInput::wait(InputSink& sink) {
  if (ended()) return InputState::exhausted;
  release(tape_[next_entry_++], sink);
  return InputState::more;
}

}  // namespace platform
