/*
 * Builds the PNG through indexed_png and turns its runtime errors into RunnerError, keeping their
 * text.
 */
#include <stdexcept>

#include "platform/png/png_file.h"
#include "runner/png_frames.h"
#include "runner/runner_error.h"

namespace runner {

// The header's extern declaration gives this const external linkage; without it, other files could
// not link to it.
const bool png_frames_built = true;

std::string png_frame(const std::filesystem::path& file, std::span<const std::uint8_t> page,
                      int width, int height, const platform::Palette& palette) {
  const platform::png::PngWriteOptions options{.aspect = platform::png::PixelAspect{5, 6}};
  try {
    return platform::png::indexed_png(file.string(), page, width, height, palette, options);
  } catch (const std::runtime_error& error) {
    throw RunnerError(error.what());
  }
}

}  // namespace runner
