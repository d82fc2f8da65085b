#include "devices/tape_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace devices {
namespace {

// The whole text in as few writes as the kernel allows (one for a line, in practice).
bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::unique_ptr<TapeRecorder> TapeRecorder::create(const std::string& path,
                                                   platform::Platform& console) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    console.console_error("trench: cannot record the keys to " + path + ": " +
                          std::strerror(errno) + "; playing without recording\n");
    return nullptr;
  }
  return std::unique_ptr<TapeRecorder>(new TapeRecorder(descriptor, path, console));
}

TapeRecorder::~TapeRecorder() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void TapeRecorder::stroke(std::uint64_t read, std::string_view bytes) {
  write_entry({read, false, std::string(bytes)});
}

void TapeRecorder::break_pressed(std::uint64_t read) { write_entry({read, true, {}}); }

void TapeRecorder::quit_requested(std::uint64_t read) {
  write_entry({read, true, {}}, "the game was closed here");
}

void TapeRecorder::write_entry(const platform::TapeEntry& entry, std::string_view comment) {
  if (descriptor_ < 0) return;
  std::string line = platform::format_tape({entry});
  if (!comment.empty()) line.insert(line.size() - 1, "  # " + std::string(comment));
  if (write_all(descriptor_, line)) return;
  const int error = errno;
  ::close(descriptor_);
  descriptor_ = -1;
  console_.console_error("trench: recording to " + path_ + " stopped: " + std::strerror(error) +
                         "\n");
}

}  // namespace devices
