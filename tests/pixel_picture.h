// Pixel pictures for tests: poison a page, write the expected region as rows of
// characters, compare, and on failure print both pictures so a stray pixel shows.
//
// One character per pixel:
//   0-9, a-f  colour 0 to 15
//   .         the poison byte: the pixel must be untouched
//   ?         don't care
// The poison byte (0xEE) is no colour, so no drawing can write it by accident.
//
//   pixel_picture::poison(screen.active_pixels());
//   screen.plot_point(1, 0, 4);
//   EXPECT_TRUE(pixel_picture::page_matches(screen.page(0), 320, 0, 0, {
//       ".4.",
//       "...",
//   }));
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pixel_picture {

constexpr std::uint8_t poison_byte = 0xEE;

// Fills a whole page, or a rectangle of it, with a byte (the poison by default).
inline void poison(std::span<std::uint8_t> page, std::uint8_t value = poison_byte) {
  std::fill(page.begin(), page.end(), value);
}
inline void poison(std::span<std::uint8_t> page, int width, int x, int y, int w, int h,
                   std::uint8_t value = poison_byte) {
  for (int row = y; row < y + h; ++row) std::fill_n(page.begin() + row * width + x, w, value);
}

// The character that shows a pixel: a colour digit, '.' for the poison, '!' for anything else.
inline char pixel_char(std::uint8_t value) {
  if (value == poison_byte) return '.';
  if (value < 16) return "0123456789abcdef"[value];
  return '!';
}

inline bool char_matches(char expected, std::uint8_t value) {
  if (expected == '?') return true;
  return expected == pixel_char(value);
}

// The rectangle of `page` at (x, y) with the size of `rows`, as rows of pixel characters.
inline std::vector<std::string> actual_rows(std::span<const std::uint8_t> page, int width, int x,
                                            int y, int w, int h) {
  std::vector<std::string> rows;
  for (int row = y; row < y + h; ++row) {
    std::string line;
    for (int col = x; col < x + w; ++col) line += pixel_char(page[row * width + col]);
    rows.push_back(line);
  }
  return rows;
}

// Does the rectangle at (x, y) look like `expected`? The rest of the page is not looked at.
inline ::testing::AssertionResult region_matches(std::span<const std::uint8_t> page, int width,
                                                 int x, int y,
                                                 const std::vector<std::string_view>& expected) {
  const int h = static_cast<int>(expected.size());
  const int w = h ? static_cast<int>(expected.begin()->size()) : 0;
  const int height = static_cast<int>(page.size()) / width;
  if (x < 0 || y < 0 || x + w > width || y + h > height)
    return ::testing::AssertionFailure() << "picture does not lie on the page";
  const auto actual = actual_rows(page, width, x, y, w, h);
  bool same = true;
  int row = 0;
  for (std::string_view line : expected) {
    if (static_cast<int>(line.size()) != w)
      return ::testing::AssertionFailure() << "picture rows differ in length";
    for (int col = 0; col < w; ++col)
      if (!char_matches(line[col], page[(y + row) * width + x + col])) same = false;
    ++row;
  }
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "pixels at (" << x << ", " << y << ") differ\n  expected   actual\n";
  row = 0;
  for (std::string_view line : expected) {
    out << "  " << line << std::string(w < 9 ? 9 - w : 1, ' ') << "  " << actual[row] << '\n';
    ++row;
  }
  return ::testing::AssertionFailure() << out.str();
}

// Like region_matches, and every pixel outside the rectangle must still be the poison.
inline ::testing::AssertionResult page_matches(std::span<const std::uint8_t> page, int width, int x,
                                               int y,
                                               const std::vector<std::string_view>& expected) {
  auto result = region_matches(page, width, x, y, expected);
  if (!result) return result;
  const int h = static_cast<int>(expected.size());
  const int w = h ? static_cast<int>(expected.begin()->size()) : 0;
  int strays = 0;
  std::ostringstream first;
  for (int i = 0; i < static_cast<int>(page.size()); ++i) {
    const int px = i % width, py = i / width;
    const bool inside = px >= x && px < x + w && py >= y && py < y + h;
    if (inside || page[i] == poison_byte) continue;
    if (strays++ < 8) first << " (" << px << ", " << py << ")=" << pixel_char(page[i]);
  }
  if (strays == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << strays << " stray pixels outside the picture:" << first.str();
}

// How many pixels of the page are not `value`.
inline int count_other_than(std::span<const std::uint8_t> page, std::uint8_t value) {
  return static_cast<int>(
      std::count_if(page.begin(), page.end(), [value](std::uint8_t v) { return v != value; }));
}

}  // namespace pixel_picture
