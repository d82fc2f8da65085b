// Frame dumps: every page copied onto the visible page, saved as colour numbers
// (DIR/NNNNNN.bin, one byte per pixel, row by row) and/or as a PNG through the palette.
// Each file is written as the run's other outputs are (runner/output_file.h): a file in
// the way that is a link, no regular file or no earlier dump of its kind stops the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_store.h"
#include "platform/platform.h"

namespace runner {

class FrameDumps {
 public:
  // Creates the directories that are given; throws RunnerError if that fails. The files
  // are written through `files`; the game's files (`game_file_paths`) never.
  FrameDumps(std::optional<std::filesystem::path> bin_dir,
             std::optional<std::filesystem::path> png_dir, platform::FileStore& files,
             std::vector<std::string> game_file_paths);

  // A shown picture; only whole frames (Show::frame) are dumped, numbered from 0.
  void picture(const std::uint8_t* pixels, int width, int height, const platform::Palette& palette,
               platform::Show why);

 private:
  std::optional<std::filesystem::path> bin_dir_;
  std::optional<std::filesystem::path> png_dir_;
  platform::FileStore& files_;
  std::vector<std::string> game_file_paths_;
  std::uint64_t count_ = 0;
};

}  // namespace runner
