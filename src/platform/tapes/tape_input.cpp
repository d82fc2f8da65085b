/*
 * Hands a tape's entries to the sink in tape order, by read number when polled and singly when
 * waited for.
 */
#include "platform/tapes/tape_input.h"

namespace platform {

void TapeInput::release_next(InputSink& sink) {
  bool ctrl_break = false;
  const std::string_view key = tape_.take(ctrl_break);
  if (ctrl_break) {
    sink.break_pressed();
  } else {
    sink.key_stroke(key);
  }
}

InputState TapeInput::poll(std::uint64_t read, InputSink& sink) {
  if (read >= max_reads_) return InputState::read_limit;
  while (!tape_.all_taken() && tape_.next_read() <= read) release_next(sink);
  return ended() ? InputState::exhausted : InputState::more;
}

InputState TapeInput::wait(InputSink& sink) {
  if (ended()) return InputState::exhausted;
  release_next(sink);
  // This holds even when that was the last entry, whereas poll reports exhausted in the same call.
  return InputState::more;
}

}  // namespace platform
