// The insertion point over the picture: an underline in overtype, the whole cell in
// insert mode, drawn by inverting the colours under it; lit at once after a move, then
// blinking.
#include "platform/input/insertion_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pixel_picture.h"

namespace platform {
namespace {

// A 24 x 8 picture: its middle cell holds a character (colour 15 on 0), the cells beside
// it are poison, which the mark must leave alone.
std::vector<std::uint8_t> picture_with_a_character() {
  std::vector<std::uint8_t> picture(24 * 8);
  pixel_picture::poison(picture);
  const char* glyph[] = {"00ffff00", "0ff00ff0", "0ff00ff0", "0ffffff0",
                         "0ff00ff0", "0ff00ff0", "0ff00ff0", "00000000"};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) picture[y * 24 + 8 + x] = glyph[y][x] == 'f' ? 15 : 0;
  }
  return picture;
}

TEST(InsertionPoint, AnUnderlineInOvertypeAndABlockInInsertMode) {
  std::vector<std::uint8_t> overtype = picture_with_a_character();
  draw_mark({TypingMode::overtype, 8, 0, 8, 8}, overtype, 24, 8);
  EXPECT_TRUE(pixel_picture::page_matches(overtype, 24, 8, 0,
                                          {"00ffff00", "0ff00ff0", "0ff00ff0", "0ffffff0",
                                           "0ff00ff0", "0ff00ff0", "f00ff00f", "ffffffff"}));
  std::vector<std::uint8_t> insert = picture_with_a_character();
  draw_mark({TypingMode::insert, 8, 0, 8, 8}, insert, 24, 8);
  EXPECT_TRUE(pixel_picture::page_matches(insert, 24, 8, 0,
                                          {"ff0000ff", "f00ff00f", "f00ff00f", "f000000f",
                                           "f00ff00f", "f00ff00f", "f00ff00f", "ffffffff"}));
  std::vector<std::uint8_t> none = picture_with_a_character();
  draw_mark({}, none, 24, 8);
  EXPECT_EQ(none, picture_with_a_character());
  // A cell partly off the picture is drawn where it lies on it.
  std::vector<std::uint8_t> edge = picture_with_a_character();
  draw_mark({TypingMode::insert, 20, 4, 8, 8}, edge, 24, 8);
  EXPECT_EQ(edge[7 * 24 + 23], pixel_picture::poison_byte ^ mark_colours);
}

TEST(InsertionPoint, LitAtOnceAfterAMoveThenBlinking) {
  constexpr std::int64_t half = blink_half_period_ns;
  const TypingCursor here{TypingMode::overtype, 48, 184, 8, 8};
  const TypingCursor there{TypingMode::insert, 56, 184, 8, 8};
  InsertionPoint point;
  EXPECT_EQ(point.mark(0), TypingCursor{});  // no line is being typed
  point.set(here, 1000);
  EXPECT_EQ(point.mark(1000), here);
  EXPECT_EQ(point.mark(1000 + half - 1), here);
  EXPECT_EQ(point.until_change_ns(1000 + half - 1), 1);
  EXPECT_EQ(point.mark(1000 + half), TypingCursor{});
  EXPECT_EQ(point.mark(1000 + 2 * half), here);
  point.set(here, 1000 + 3 * half);  // the same cell and mode: the blink goes on
  EXPECT_EQ(point.mark(1000 + 3 * half), TypingCursor{});
  point.set(there, 1000 + 3 * half);  // moved: lit again at once
  EXPECT_EQ(point.mark(1000 + 3 * half), there);
  EXPECT_EQ(point.until_change_ns(1000 + 3 * half), half);
  point.set({}, 1000 + 4 * half);
  EXPECT_EQ(point.mark(1000 + 4 * half), TypingCursor{});
}

}  // namespace
}  // namespace platform
