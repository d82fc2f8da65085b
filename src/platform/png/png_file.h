// Pictures of colour numbers as PNG files: screenshots, frame dumps, and pictures
// drawn in an image editor to be brought into the game. Failures throw
// std::runtime_error with a message that names the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::png {

// The shape of one pixel of the file: `width` : `height` (5 : 6 for a 320 x 200 page
// shown at 4:3; a copy scaled 5 x 6 has square pixels and needs none).
struct PixelAspect {
  std::uint32_t width;
  std::uint32_t height;
};

struct PngWriteOptions {
  int scale_x = 1;  // every pixel becomes scale_x x scale_y pixels of the file
  int scale_y = 1;
  std::optional<PixelAspect> aspect;  // recorded in the file when given
};

// Width x height colour numbers (row by row from the top, each 0 to 15) as the bytes of
// a 4-bit palette PNG through `palette`; `path` names it in a failure.
std::string indexed_png(const std::string& path, std::span<const std::uint8_t> pixels, int width,
                        int height, const Palette& palette, const PngWriteOptions& options = {});
// The same picture written to the file `path`.
void write_indexed_png(const std::string& path, std::span<const std::uint8_t> pixels, int width,
                       int height, const Palette& palette, const PngWriteOptions& options = {});

struct ColourNumberImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour numbers, row by row from the top
};

// Reads any PNG (palette, grey, RGB, with or without alpha) and turns every pixel
// into the number of the palette entry of exactly its colour. A colour that is not
// in the palette, or a pixel that is not fully opaque, is an error naming the pixel.
ColourNumberImage read_png_as_colour_numbers(const std::string& path, const Palette& palette);

}  // namespace platform::png
