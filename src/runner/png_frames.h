// Frame dumps as PNG files through the palette, for people. The builds without libpng
// (WebAssembly) have no PNG writer: `png_frames_built` is false there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/platform.h"

namespace runner {

extern const bool png_frames_built;

// A page of colour numbers as the bytes of a PNG file, each pixel 5 : 6 as on a 4:3
// display; throws RunnerError (naming `file`) when it cannot.
std::string png_frame(const std::filesystem::path& file, std::span<const std::uint8_t> page,
                      int width, int height, const platform::Palette& palette);

}  // namespace runner
