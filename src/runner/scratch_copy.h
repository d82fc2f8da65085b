// A temporary copy of the game's files (the title picture, the score table) from the current
// folder, made the current folder while it lives: a replay plays in it, so it never
// touches the player's own score table. The copy is removed at the end.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace runner {

class ScratchCopy {
 public:
  // Copies those of the files that exist in `from` (by default the current folder; a
  // missing one fails in the game as it would there) and changes into the copy; throws
  // RunnerError when that cannot be done.
  explicit ScratchCopy(std::span<const std::string_view> game_files,
                       const std::filesystem::path& from = {});
  // Changes back to the folder it came from and removes the copy with all in it.
  ~ScratchCopy();
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;

  const std::filesystem::path& path() const { return copy_; }

 private:
  std::filesystem::path original_;
  std::filesystem::path copy_;
};

}  // namespace runner
