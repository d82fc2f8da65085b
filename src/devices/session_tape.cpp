/*
 * Turns each key event into one tape line and hands it through add to every recording file and the
 * text in memory.
 */
#include "devices/session_tape.h"

namespace devices {

void SessionTape::record_to(std::unique_ptr<TapeRecorder> file) {
  if (file) files_.push_back(std::move(file));
}

void SessionTape::stroke(std::uint64_t read, std::string_view bytes) {
  add(TapeRecorder::stroke_line(read, bytes));
}

void SessionTape::break_pressed(std::uint64_t read) { add(TapeRecorder::break_line(read)); }

void SessionTape::quit_requested(std::uint64_t read) {
  closed_ = true;
  add(TapeRecorder::quit_line(read));
}

void SessionTape::add(const std::string& line) {
  // Comes before the length checks, so the files still get lines after the text is given up.
  for (const std::unique_ptr<TapeRecorder>& file : files_) file->append(line);
  if (too_long_) return;
  if (text_.size() + line.size() > platform::max_tape_bytes) {
    too_long_ = true;
    // Swapping with a temporary releases the memory, which clear() need not do.
    std::string().swap(text_);
    return;
  }
  text_ += line;
}

}  // namespace devices
