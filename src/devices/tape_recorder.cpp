#include "devices/tape_recorder.h"

namespace devices {
namespace {

bool is_tape(std::string_view text) {
  try {
    platform::parse_tape(text);
    return true;
  } catch (const platform::TapeError&) {
    return false;
  }
}

// Why `path` may not become a recording; empty when it may.
std::string refusal(platform::FileStore& files, const std::string& path,
                    std::span<const std::string_view> game_files) {
  for (const std::string_view game_file : game_files) {
    if (files.same_file(path, game_file)) return "it is the game's " + std::string(game_file);
  }
  const platform::FileRead existing = files.read_file(path, platform::max_tape_bytes);
  if (existing.status == platform::FileStatus::not_found) return {};
  if (existing.status == platform::FileStatus::not_a_file) return "it is not a regular file";
  if (!existing.ok()) return existing.reason;
  if (!existing.whole || !is_tape(existing.bytes)) return "it holds something other than a tape";
  return {};
}

}  // namespace

std::unique_ptr<TapeRecorder> TapeRecorder::create(const std::string& path,
                                                   platform::Platform& console,
                                                   std::span<const std::string_view> game_files) {
  platform::FileStore& files = console.file_store();
  std::string why_not = refusal(files, path, game_files);
  if (why_not.empty()) {
    const platform::FileResult created = files.replace_file(path, "");
    if (created.ok()) return std::unique_ptr<TapeRecorder>(new TapeRecorder(path, console));
    why_not = created.reason;
  }
  console.console_error("trench: cannot record the keys to " + path + ": " + why_not +
                        "; playing without recording\n");
  return nullptr;
}

std::unique_ptr<TapeRecorder> TapeRecorder::create_locked(
    const std::string& path, platform::Platform& console,
    std::span<const std::string_view> game_files) {
  platform::FileStore& files = console.file_store();
  // The lock is kept beside an existing file: an empty one is made where there is none.
  if (files.read_file(path, 0).status == platform::FileStatus::not_found) {
    files.replace_file(path, "");
  }
  platform::FileLocking locking = files.lock_file(path, 0);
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
  const platform::FileResult added = console_.file_store().append_file(path_, line);
  if (added.ok()) return;
  recording_ = false;
  console_.console_error("trench: recording to " + path_ + " stopped: " + added.reason + "\n");
}

}  // namespace devices
