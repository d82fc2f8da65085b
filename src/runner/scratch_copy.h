// A temporary copy of the game's files (the title picture, the score table) from a folder: a replay
// plays in it, so it never touches the player's own score table. The copy is removed at
// the end; one that a killed replay left is removed by the next (a lock in the copy
// tells a copy in use from one left behind).
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "platform/files/file_store.h"

namespace runner {

class ScratchCopy {
 public:
  // Copies those of the files that exist in `from` (a missing one fails in the game as it
  // would there); throws RunnerError when that cannot be done: a file that is no regular
  // file, or larger than the game reads, is refused before anything is copied.
  // `from` empty: the folder the program was started in.
  explicit ScratchCopy(std::span<const std::string_view> game_files,
                       const std::filesystem::path& from = {});
  // Removes the copy with all in it.
  ~ScratchCopy();
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;

  const std::filesystem::path& path() const { return copy_; }

 private:
  std::filesystem::path copy_;
  std::unique_ptr<platform::FileLock> in_use_;
};

}  // namespace runner
