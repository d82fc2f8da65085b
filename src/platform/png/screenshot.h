// Screenshots: the visible page as an indexed PNG with its pixel shape recorded, and a
// copy scaled to square pixels, under the first free number (trench-0001.png and
// trench-0001-1600x1200.png); nothing that exists is ever overwritten.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "platform/png/png_file.h"

namespace platform {

constexpr int max_screenshots = 9999;
constexpr std::uint32_t max_square_scale = 8;  // a larger copy is not worth its size

// The shape of a page's pixel when the page fills a 4:3 picture: 5 : 6 for 320 x 200.
inline png::PixelAspect pixel_aspect(int width, int height) {
  const auto w = static_cast<std::uint32_t>(4 * height);
  const auto h = static_cast<std::uint32_t>(3 * width);
  const std::uint32_t common = std::gcd(w, h);
  return {w / common, h / common};
}

// Creates `path` only if it does not exist yet; false if it does. A name that cannot be
// made for another reason (a folder that cannot be written) throws with that reason: no
// other number would do better.
inline bool reserve_file(const std::filesystem::path& path) {
#ifdef _WIN32  // its C library's fopen has no "x"
  const int descriptor =
      ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  const int descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
  if (descriptor < 0) {
    if (errno == EEXIST) return false;
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             std::generic_category().message(errno));
  }
#ifdef _WIN32
  return ::_close(descriptor) == 0;
#else
  return ::close(descriptor) == 0;
#endif
}

// Writes the screenshot files in `folder` and returns their paths; throws std::runtime_error.
inline std::vector<std::filesystem::path> save_screenshot(const std::filesystem::path& folder,
                                                          std::span<const std::uint8_t> pixels,
                                                          int width, int height,
                                                          const Palette& palette) {
  const png::PixelAspect aspect = pixel_aspect(width, height);
  const bool square_copy = aspect.width <= max_square_scale && aspect.height <= max_square_scale;
  for (int number = 1; number <= max_screenshots; ++number) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "trench-%04d", number);
    std::vector<std::filesystem::path> paths = {folder / (std::string(stem) + ".png")};
    if (square_copy) {
      const auto copy_w = static_cast<std::uint32_t>(width) * aspect.width;
      const auto copy_h = static_cast<std::uint32_t>(height) * aspect.height;
      paths.push_back(folder / (std::string(stem) + "-" + std::to_string(copy_w) + "x" +
                                std::to_string(copy_h) + ".png"));
    }
    if (!reserve_file(paths[0])) continue;
    if (square_copy && !reserve_file(paths[1])) {
      std::filesystem::remove(paths[0]);
      continue;
    }
    try {
      png::write_indexed_png(paths[0].string(), pixels, width, height, palette, {1, 1, aspect});
      if (square_copy) {
        png::write_indexed_png(
            paths[1].string(), pixels, width, height, palette,
            {static_cast<int>(aspect.width), static_cast<int>(aspect.height), {}});
      }
    } catch (...) {
      for (const auto& path : paths) std::filesystem::remove(path);
      throw;
    }
    return paths;
  }
  throw std::runtime_error("no free screenshot name in " + folder.string());
}

}  // namespace platform
