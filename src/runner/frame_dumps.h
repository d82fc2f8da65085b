// Frame dumps: every page copied onto the visible page, saved as colour numbers
// (DIR/NNNNNN.bin, one byte per pixel, row by row) and/or as a PNG through the palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/platform.h"

namespace runner {

class FrameDumps {
 public:
  // Creates the directories that are given; throws RunnerError if that fails.
  FrameDumps(std::optional<std::filesystem::path> bin_dir,
             std::optional<std::filesystem::path> png_dir);

  // A shown picture; only whole frames (Show::frame) are dumped, numbered from 0.
  void picture(const std::uint8_t* pixels, int width, int height, const platform::Palette& palette,
               platform::Show why);

 private:
  std::optional<std::filesystem::path> bin_dir_;
  std::optional<std::filesystem::path> png_dir_;
  std::uint64_t count_ = 0;
};

}  // namespace runner
