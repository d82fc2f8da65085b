#include "devices/tape_recorder.h"

namespace devices {

std::unique_ptr<TapeRecorder> TapeRecorder::create(const std::string& path,
                                                   platform::Platform& console) {
  const platform::FileResult created = console.file_store().replace_file(path, "");
  if (!created.ok()) {
    console.console_error("trench: cannot record the keys to " + path + ": " + created.reason +
                          "; playing without recording\n");
    return nullptr;
  }
  return std::unique_ptr<TapeRecorder>(new TapeRecorder(path, console));
}

void TapeRecorder::stroke(std::uint64_t read, std::string_view bytes) {
  write_entry({read, false, std::string(bytes)});
}

void TapeRecorder::break_pressed(std::uint64_t read) { write_entry({read, true, {}}); }

void TapeRecorder::quit_requested(std::uint64_t read) {
  write_entry({read, true, {}}, "the game was closed here");
}

void TapeRecorder::write_entry(const platform::TapeEntry& entry, std::string_view comment) {
  if (!recording_) return;
  std::string line = platform::format_tape({entry});
  if (!comment.empty()) line.insert(line.size() - 1, "  # " + std::string(comment));
  const platform::FileResult added = console_.file_store().append_file(path_, line);
  if (added.ok()) return;
  recording_ = false;
  console_.console_error("trench: recording to " + path_ + " stopped: " + added.reason + "\n");
}

}  // namespace devices
