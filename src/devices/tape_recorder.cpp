#include "devices/tape_recorder.h"

namespace devices {
namespace {

// A file a recording may take the place of: an empty one, or a whole tape with a key on
// it (a file of comments and blank lines reads as a tape too, but it is no recording).
bool may_record_over(std::string_view bytes, bool whole) {
  if (bytes.empty()) return whole;
  if (!whole) return false;
  try {
    return !platform::parse_tape(bytes).empty();
  } catch (const platform::TapeError&) {
    return false;
  }
}

// Why `path` may not become a recording whatever it holds; empty when it may.
std::string refusal(platform::FileStore& files, const std::string& path,
                    std::span<const std::string_view> game_files) {
  for (const std::string_view game_file : game_files) {
    if (files.same_file(path, game_file)) return "it is the game's " + std::string(game_file);
    const std::string lock = std::string(game_file) + std::string(platform::lock_file_suffix);
    if (files.same_file(path, lock))
      return "it is the lock of the game's " + std::string(game_file);
  }
  return {};
}

std::string why_not(const platform::FileResult& opening) {
  switch (opening.status) {
    case platform::FileStatus::other_contents:
      return "it holds something other than a tape";
    case platform::FileStatus::not_a_file:
      return "it is " +
             (opening.reason.empty() ? std::string("not a regular file") : opening.reason);
    default:
      return opening.reason;
  }
}

}  // namespace

std::unique_ptr<TapeRecorder> TapeRecorder::create(const std::string& path,
                                                   platform::Platform& console,
                                                   std::span<const std::string_view> game_files) {
  platform::FileStore& files = console.file_store();
  std::string refused = refusal(files, path, game_files);
  if (refused.empty()) {
    platform::LineFileOpening opened =
        files.open_line_file(path, platform::max_tape_bytes, may_record_over);
    if (opened.ok()) {
      return std::unique_ptr<TapeRecorder>(new TapeRecorder(path, console, std::move(opened.file)));
    }
    refused = why_not(opened);
  }
  console.console_error("trench: cannot record the keys to " + path + ": " + refused +
                        "; playing without recording\n");
  return nullptr;
}

std::unique_ptr<TapeRecorder> TapeRecorder::create_locked(
    const std::string& path, platform::Platform& console,
    std::span<const std::string_view> game_files) {
  platform::FileStore& files = console.file_store();
  // The lock is kept beside the file, which need not exist yet; a link there is refused
  // rather than followed (create says so).
  platform::FileLocking locking = files.lock_name(path, 0);
  if (!locking.lock && locking.status == platform::FileStatus::failed) {
    console.console_error("trench: cannot record the keys to " + path + ": " + locking.reason +
                          " (another game in this folder records it); playing without "
                          "recording\n");
    return nullptr;
  }
  // Anything else that is wrong with the file is create's to say.
  std::unique_ptr<TapeRecorder> recorder = create(path, console, game_files);
  if (recorder) recorder->lock_ = std::move(locking.lock);
  return recorder;
}

void TapeRecorder::stroke(std::uint64_t read, std::string_view bytes) {
  append(stroke_line(read, bytes));
}

void TapeRecorder::break_pressed(std::uint64_t read) { append(break_line(read)); }

void TapeRecorder::quit_requested(std::uint64_t read) { append(quit_line(read)); }

std::string TapeRecorder::stroke_line(std::uint64_t read, std::string_view bytes) {
  return platform::format_tape({{read, false, std::string(bytes)}});
}

std::string TapeRecorder::break_line(std::uint64_t read) {
  return platform::format_tape({{read, true, {}}});
}

std::string TapeRecorder::quit_line(std::uint64_t read) {
  std::string line = break_line(read);
  line.insert(line.size() - 1, "  # the game was closed here");
  return line;
}

void TapeRecorder::append(std::string_view line) {
  if (!recording_) return;
  const platform::FileResult added = file_->add_lines(line);
  if (added.ok()) return;
  recording_ = false;
  console_.console_error("trench: recording to " + path_ + " stopped: " + added.reason + "\n");
}

}  // namespace devices
