// Records the key queue's input as a tape that trench-headless and trench-replay play
// back: one line per stroke or break, each added to the file at once with its own
// write, so that the tape on disk is complete up to the last stroke however the
// program ends.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "devices/keyboard.h"
#include "platform/files/file_store.h"
#include "platform/platform.h"
#include "platform/tapes/tape.h"

namespace devices {

class TapeRecorder final : public KeyRecorder {
 public:
  // Creates the file, in the platform's file store, or empties one that holds nothing
  // or a tape (at least one key line). Destroys nothing: returns nullptr, after a message
  // on the console, when the file is anything else (one of `game_files` or their lock
  // files, a link, a FIFO, a file that is no tape) or cannot be created; the game then
  // plays on without recording.
  static std::unique_ptr<TapeRecorder> create(const std::string& path, platform::Platform& console,
                                              std::span<const std::string_view> game_files);
  // As create, for a file that one game at a time records (the last session's tape in
  // the game's folder): locked while the recorder lives, and refused while another game
  // holds it, so that two games in one folder never mix their keys in one tape.
  static std::unique_ptr<TapeRecorder> create_locked(const std::string& path,
                                                     platform::Platform& console,
                                                     std::span<const std::string_view> game_files);
  TapeRecorder(const TapeRecorder&) = delete;
  TapeRecorder& operator=(const TapeRecorder&) = delete;

  void stroke(std::uint64_t read, std::string_view bytes) override;
  void break_pressed(std::uint64_t read) override;
  // There is no quit on a tape: it is recorded as a break at the same read, which ends
  // a replay at the same point with the same files.
  void quit_requested(std::uint64_t read) override;

  // The line each of the calls above adds to the tape.
  static std::string stroke_line(std::uint64_t read, std::string_view bytes);
  static std::string break_line(std::uint64_t read);
  static std::string quit_line(std::uint64_t read);
  // Adds one whole line (as made above) at the end of the file.
  void append(std::string_view line);

 private:
  TapeRecorder(std::string path, platform::Platform& console,
               std::unique_ptr<platform::LineFile> file)
      : path_(std::move(path)), console_(console), file_(std::move(file)) {}

  std::unique_ptr<platform::FileLock> lock_;  // held for create_locked's file
  bool recording_ = true;  // false once a write has failed: recording stops, the game goes on
  std::string path_;
  platform::Platform& console_;
  std::unique_ptr<platform::LineFile> file_;
};

}  // namespace devices
