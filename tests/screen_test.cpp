/*
 * Checks what GraphicsScreen leaves in its pages and when it shows them, on a headless platform
 * that needs no window. The usual pattern is to poison the active page, draw, compare a small
 * region with a picture of hex colour digits, and count all pixels that are no longer poison,
 * which catches strays outside the region. ScreenTest starts in mode 7 and records the reason for
 * whatever is shown. CopyTest runs the same checks over two ways of copying a page, and the last
 * tests cover modes, pages, cursors and the start-up mode.
 */
#include "devices/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "devices/errors.h"
#include "pixel_picture.h"
#include "platform/headless/headless_platform.h"

namespace {

using devices::Real;
using pixel_picture::count_other_than;
using pixel_picture::page_matches;
using pixel_picture::poison_byte;
using pixel_picture::region_matches;

constexpr int width = 320;
// Far beyond a 64-bit integer's range of about 9.2e18, so coordinates have to be limited before
// they are converted to whole numbers.
constexpr Real huge = 1e30L;

// A fresh mode 7 screen whose page 0 is poisoned, counting what it shows.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    platform.on_show([this](const std::uint8_t*, int, int, const platform::Palette&,
                            platform::Show why) { shown.push_back(why); });
    screen.set_screen_mode(7);
    pixel_picture::poison(screen.active_pixels());
    // Shows whatever the set-up left pending and then forgets it, so that shown holds just what
    // the test itself causes.
    screen.show_if_changed();
    shown.clear();
  }
  std::span<const std::uint8_t> page0() const { return screen.page(0); }
  // Cannot see a pixel drawn in the poison value itself, so the tests must draw in other colours.
  int drawn() const { return count_other_than(page0(), poison_byte); }

  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen{platform};
  std::vector<platform::Show> shown;
};

::testing::AssertionResult fails_illegal(const std::function<void()>& call) {
  // Tells apart the expected failure, a Failure with another error, and no failure at all. An
  // exception of another type is not caught and ends the test.
  try {
    call();
  } catch (const devices::Failure& failure) {
    if (failure.error == devices::Error::illegal_function_call)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed with " << devices::message(failure.error);
  }
  return ::testing::AssertionFailure() << "did not fail";
}

// Serves lines as well as boxes; a line's two ends then take the place of the corners.
struct BoxCase {
  const char* name;
  Real x1, y1, x2, y2;
  int at_x, at_y;  // where the picture lies
  std::vector<std::string_view> picture;
  int pixels;  // everything drawn, inside the picture or not
};

TEST_F(ScreenTest, FillBoxSortsCornersAndClampsToTheScreen) {
  // Coordinates round to nearest, halves to even, before the corners are sorted. In the one-pixel
  // case 5.4 and 4.6 both become 5, and 2.5 and 1.5 both become 2, leaving pixel (5, 2). Columns
  // -1 to 1 by rows 0 to 4 keep columns 0 and 1, so 2 * 5 = 10 pixels.
  const BoxCase cases[] = {
      {"corners in any order, off the left",
       1,
       0,
       -1,
       4,
       0,
       0,
       {"44.", "44.", "44.", "44.", "44.", "..."},
       10},
      {"one pixel", 5.4L, 2.5L, 4.6L, 1.5L, 4, 1, {"...", ".4.", "..."}, 1},
      {"misses the screen", -5, -5, -1, -1, 0, 0, {"..", ".."}, 0},
      {"huge far corner", 318, 198, huge, huge, 317, 197, {"...", ".44", ".44"}, 4},
      {"huge corners all round", -huge, -huge, huge, huge, 0, 0, {"44", "44"}, 64'000},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    pixel_picture::poison(screen.active_pixels());
    screen.fill_box(c.x1, c.y1, c.x2, c.y2, 4);
    EXPECT_TRUE(region_matches(page0(), width, c.at_x, c.at_y, c.picture));
    EXPECT_EQ(drawn(), c.pixels);
  }
}

TEST_F(ScreenTest, FillBoxOfTheWholeScreenFillsExactlyThePage) {
  screen.set_screen_mode(7, 0, 1);
  // Pages start blank, so without the poison a fill in colour 0 could not be told from no fill.
  // The far corner (320, 200) lies one past the last pixel (319, 199) and must not spill into
  // another page.
  pixel_picture::poison(screen.active_pixels());
  screen.fill_box(0, 0, 320, 200, 0);
  EXPECT_EQ(count_other_than(page0(), 0), 0);
  EXPECT_EQ(count_other_than(screen.page(1), 0), 0) << "page 1 is untouched (blank)";
}

TEST_F(ScreenTest, DrawBoxClipsEachEdgeByItself) {
  // An edge off the screen is dropped, not moved to the border. For x -10 to 100 and y 50 to 80
  // the left edge vanishes: top and bottom keep columns 0 to 100, 101 pixels each, and the right
  // edge adds rows 51 to 79, 29 more. A box from -1 to 320 by -1 to 200 has all four edges outside
  // and draws nothing.
  const BoxCase cases[] = {
      {"left end of a wide box",
       1,
       0,
       319,
       4,
       0,
       0,
       {".444", ".4..", ".4..", ".4..", ".444", "...."},
       2 * 319 + 2 * 3},
      {"right end of a wide box",
       1,
       0,
       319,
       4,
       316,
       0,
       {"4444", "...4", "...4", "...4", "4444", "...."},
       2 * 319 + 2 * 3},
      {"left edge beyond the screen",
       -10,
       50,
       100,
       80,
       0,
       49,
       {"...", "444", "...", "..."},
       2 * 101 + 29},
      {"bottom edge of the same",
       -10,
       50,
       100,
       80,
       98,
       78,
       {"..4.", "..4.", "444.", "...."},
       2 * 101 + 29},
      {"overhangs the top: three edges", 2, -3, 4, 1, 1, 0, {".4.4.", ".444.", "....."}, 5},
      {"corners swapped", 4, 2, 2, 0, 1, 0, {".444.", ".4.4.", ".444.", "....."}, 8},
      {"corners round to one pixel", 2.5L, 1.4L, 1.6L, 0.6L, 1, 0, {"...", ".4.", "..."}, 1},
      {"larger than the screen", -1, -1, 320, 200, 0, 0, {"..", ".."}, 0},
      {"huge corners", -huge, -huge, huge, huge, 0, 0, {".."}, 0},
      {"huge width, edges on the screen",
       -huge,
       1,
       huge,
       2,
       0,
       0,
       {"..", "44", "44", ".."},
       2 * 320},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    pixel_picture::poison(screen.active_pixels());
    screen.draw_box(c.x1, c.y1, c.x2, c.y2, 4);
    EXPECT_TRUE(region_matches(page0(), width, c.at_x, c.at_y, c.picture));
    EXPECT_EQ(drawn(), c.pixels);
  }
}

// A box's inside filled and then outlined leaves the page a whole fill and the same
// outline leave: wide and narrow, clipped on every side, corners in either order.
TEST_F(ScreenTest, FillInsideUnderAnOutlineLeavesTheWholeFillsPage) {
  // Boxes one or two columns wide have no inside, so the outline covers them whole. From x -1 to 1
  // the left edge is off the screen, so column 0 is inside and needs the fill in rows 1 to 3,
  // although it is the first column shown.
  const struct {
    const char* name;
    long x1, y1, x2, y2;
  } cases[] = {
      {"the shield bar", 1, 0, 319, 4},
      {"one column", 5, 0, 5, 4},
      {"two columns", 5, 0, 6, 4},
      {"three columns", 5, 0, 7, 4},
      {"left edge off the screen", -1, 0, 1, 4},
      {"two columns off the left", -2, 10, 3, 20},
      {"right edge off the screen", 300, 0, 320, 4},
      {"past the right edge", 300, 0, 330, 4},
      {"top and bottom off the screen", 10, -1, 20, 200},
      {"corners swapped", 40, 30, 10, 20},
      {"wholly off the screen", -9, -9, -2, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pixel_picture::poison(screen.active_pixels());
    screen.fill_box(Real(c.x1), Real(c.y1), Real(c.x2), Real(c.y2), 10);
    screen.draw_pixel_box(c.x1, c.y1, c.x2, c.y2, 2);
    // page0 is a view of the live pixels, so the first result must be copied before the page is
    // poisoned again.
    const std::vector<std::uint8_t> whole(page0().begin(), page0().end());
    pixel_picture::poison(screen.active_pixels());
    // The comparison comes after the outline, so it does not matter what the inside fill does to
    // pixels that the outline covers.
    screen.fill_pixel_box_inside(c.x1, c.y1, c.x2, c.y2, 10);
    screen.draw_pixel_box(c.x1, c.y1, c.x2, c.y2, 2);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), page0().begin()));
  }
}

TEST_F(ScreenTest, DrawLineIncludesBothEndsAndIsCutAtTheScreenEdge) {
  // Cutting a line must keep the pixels of the whole line. From (-3, 0) to (3, 6) the line enters
  // at (0, 3) and leaves four pixels, ending at (3, 6). The line from (-10, 5) to (5, -10) has x +
  // y = -5 throughout, so it misses the screen even though its bounding box covers the corner.
  const BoxCase cases[] = {
      {"diagonal", 0, 0, 3, 3, 0, 0, {"4...", ".4..", "..4.", "...4", "...."}, 4},
      {"backwards", 3, 1, 0, 1, 0, 0, {"....", "4444", "...."}, 4},
      {"cut at the left edge", -3, 0, 3, 6, 0, 2, {"....", "4...", ".4..", "..4.", "...4"}, 4},
      {"both ends beyond one edge", -3, 0, -1, 6, 0, 0, {".."}, 0},
      {"passes beside the corner", -10, 5, 5, -10, 0, 0, {".."}, 0},
      {"huge horizontal", -huge, 5, huge, 5, 0, 5, {"44"}, 320},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    pixel_picture::poison(screen.active_pixels());
    screen.draw_line(c.x1, c.y1, c.x2, c.y2, 4);
    EXPECT_TRUE(region_matches(page0(), width, c.at_x, c.at_y, c.picture));
    EXPECT_EQ(drawn(), c.pixels);
  }
}

TEST_F(ScreenTest, PlotPointRoundsEachCoordinateToNearestEven) {
  struct Case {
    Real x, y;
    int px, py;  // -1: nothing drawn
  };
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const Real inf = std::numeric_limits<Real>::infinity();
  // Rounding comes before the test against the edges: -0.5 goes to 0 and is drawn, -0.6 goes to -1
  // and is not; 319.4 stays on column 319, while 319.5 goes to 320 and is off. Infinite and
  // not-a-number coordinates draw nothing and do not fail.
  const Case cases[] = {
      {128.5L, 120.5L, 128, 120}, {129.5L, 121.5L, 130, 122}, {-0.4L, 5, 0, 5},   {-0.5L, 5, 0, 5},
      {319.4L, 199.4L, 319, 199}, {319.5L, 5, -1, -1},        {320, 5, -1, -1},   {5, -1, -1, -1},
      {-0.6L, 5, -1, -1},         {huge, 5, -1, -1},          {5, -huge, -1, -1}, {inf, 5, -1, -1},
      {nan, 5, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << static_cast<double>(c.x) << ", " << static_cast<double>(c.y) << ")");
    pixel_picture::poison(screen.active_pixels());
    screen.plot_point(c.x, c.y, 20);
    if (c.px < 0) {
      EXPECT_EQ(drawn(), 0);
    } else {
      EXPECT_EQ(drawn(), 1);
      EXPECT_EQ(page0()[c.py * width + c.px], 15) << "colour 20 draws as 15";
    }
  }
}

TEST_F(ScreenTest, ColoursAbove15DrawAs15AndNegativeOnesFail) {
  screen.fill_box(0, 0, 1, 0, 16);
  screen.draw_box(0, 1, 1, 1, 255);
  screen.draw_line(0, 2, 1, 2, 1000);
  EXPECT_TRUE(page_matches(page0(), width, 0, 0, {"ff", "ff", "ff"}));

  EXPECT_TRUE(fails_illegal([&] { screen.plot_point(5, 5, -1); }));
  EXPECT_TRUE(fails_illegal([&] { screen.draw_line(5, 5, 6, 6, -1); }));
  EXPECT_TRUE(fails_illegal([&] { screen.draw_box(5, 5, 6, 6, -1); }));
  EXPECT_TRUE(fails_illegal([&] { screen.fill_box(5, 5, 6, 6, -1); }));
  // The same picture as before the failing calls: a bad colour is refused before a pixel is
  // written.
  EXPECT_TRUE(page_matches(page0(), width, 0, 0, {"ff", "ff", "ff"}));
}

// An image block: width, height, then per row the four plane slices of colours[row].
// Padding bits beyond the width are all set, so drawing one would show.
std::vector<std::uint8_t> image_block(int w, const std::vector<std::vector<int>>& colours) {
  const int h = static_cast<int>(colours.size());
  // Rounds up to whole bytes: 10 pixels take 2 bytes per plane, 320 take 40.
  const int slice = (w + 7) / 8;
  // Both sizes are stored low byte first: 320 becomes 0x40, 0x01.
  std::vector<std::uint8_t> block = {
      static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(h),
      static_cast<std::uint8_t>(h >> 8)};
  for (const auto& row : colours) {
    for (int plane = 0; plane < 4; ++plane) {
      std::vector<std::uint8_t> bytes(slice, 0xFF);
      // Clears the bit of a pixel that lacks this plane. Pixel 9 is in byte 1 under mask 0x40; the
      // six bits after it stay set as padding.
      for (int i = 0; i < w; ++i)
        if (!((row[i] >> plane) & 1)) bytes[i / 8] &= static_cast<std::uint8_t>(~(0x80 >> (i % 8)));
      block.insert(block.end(), bytes.begin(), bytes.end());
    }
  }
  return block;
}

// The block is spelled out byte by byte instead of coming from image_block, so a mistake in plane
// or bit order shared by that helper and put_image would still show. 0x80 in the first plane gives
// pixel 0 the value 1, and 0x40 in the fourth gives pixel 1 the value 8.
TEST_F(ScreenTest, PutImageReadsPlanesLowFirstAndBitSevenLeftmost) {
  // Pixel 0 blue (plane 0), pixel 1 dark grey (plane 3), written out by hand.
  const std::uint8_t block[] = {2, 0, 1, 0, 0x80, 0x00, 0x00, 0x40};
  screen.put_image(5, 3, block, 3);
  EXPECT_TRUE(page_matches(page0(), width, 5, 3, {"18"}));
}

TEST_F(ScreenTest, PutImageCombinesEachActionWithTheScreen) {
  struct Case {
    int action;
    std::string_view row0, row1;
  };
  // s is the screen's colour, 6 throughout, and b the image's. For b = 9, OR gives f, AND gives 0
  // and XOR gives f.
  const Case cases[] = {
      {0, "67676767ef", "efefef6767"},  // s OR b
      {1, "0022446600", "2244660022"},  // s AND b
      {2, "fedcba9876", "543210fedc"},  // NOT b
      {3, "0123456789", "abcdef0123"},  // b
      {4, "67452301ef", "cdab896745"},  // s XOR b
  };
  // Ten pixels wide, so each slice has a second byte with six padding bits.
  const auto block =
      image_block(10, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 0, 1, 2, 3}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action);
    pixel_picture::poison(screen.active_pixels());
    // A field of 6 covers columns 2 to 14 and rows 0 to 3; the image covers columns 3 to 12 of
    // rows 1 and 2. The two columns left on its right are where set padding bits would appear if
    // they were drawn.
    screen.fill_box(2, 0, 14, 3, 6);
    screen.put_image(3, 1, block, c.action);
    const std::string row1 = '6' + std::string(c.row0) + "66";
    const std::string row2 = '6' + std::string(c.row1) + "66";
    EXPECT_TRUE(page_matches(page0(), width, 2, 0, {"6666666666666", row1, row2, "6666666666666"}));
  }
}

TEST_F(ScreenTest, PutImageOfAWholeScreenFitsOnlyAtTheOrigin) {
  std::vector<std::vector<int>> rows(200, std::vector<int>(320, 9));
  const auto block = image_block(320, rows);
  // Four header bytes plus 200 rows of 4 planes of 40 bytes: 4 + 32,000.
  ASSERT_EQ(block.size(), 32'004u);
  screen.put_image(0, 0, block, 3);
  EXPECT_EQ(count_other_than(page0(), 9), 0);

  pixel_picture::poison(screen.active_pixels());
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(0, 1, block, 3); }));
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(1, 0, block, 3); }));
  EXPECT_EQ(drawn(), 0);
}

TEST_F(ScreenTest, PutImageFailsWithNothingDrawnWhenItCannotDraw) {
  const auto block =
      image_block(10, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
  const std::span<const std::uint8_t> whole(block);
  // The image is 10 by 2, so the last place it fits is (310, 198): 311 + 10 and 199 + 2 pass the
  // edges. It is refused whole, not clipped as boxes and lines are. Actions run from 0 to 4, and
  // three bytes do not even hold the header.
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(-1, 0, whole, 3); }));
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(311, 0, whole, 3); }));
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(0, 199, whole, 3); }));
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(0, 0, whole, 5); }));
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(0, 0, whole, -1); }));
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(0, 0, whole.first(whole.size() - 1), 3); }))
      << "a block shorter than its width and height describe is never read past its end";
  EXPECT_TRUE(fails_illegal([&] { screen.put_image(0, 0, whole.first(3), 3); }));
  EXPECT_EQ(drawn(), 0);
  screen.put_image(310, 198, whole, 3);
  EXPECT_EQ(drawn(), 20) << "the far corner on the last pixel fits";
}

// copy_page and copy_page_lazily: the same for everything that can be seen or read.
class CopyTest : public ScreenTest,
                 public ::testing::WithParamInterface<void (devices::GraphicsScreen::*)(int, int)> {
 protected:
  void copy(int from, int to) { (screen.*GetParam())(from, to); }
};

TEST_P(CopyTest, CopyOntoTheVisiblePageShowsAFrameAndLaterDrawingStaysHidden) {
  screen.set_screen_mode(7, 0, 1);
  screen.plot_point(3, 4, 12);
  copy(0, 1);
  EXPECT_TRUE(std::equal(page0().begin(), page0().end(), screen.page(1).begin()));
  EXPECT_EQ(shown, std::vector{platform::Show::frame});

  // Blanks the source after the copy. The visible page must keep the copied pixels, and with a
  // lazy copy this is where sharing the source's pixels would show.
  screen.fill_box(0, 0, 320, 200, 0);
  screen.show_if_changed();
  EXPECT_EQ(shown.size(), 1u) << "drawing on a hidden page shows nothing";
  EXPECT_EQ(count_other_than(page0(), 0), 0);
  EXPECT_TRUE(region_matches(screen.page(1), width, 3, 4, {"c"}));
  EXPECT_EQ(count_other_than(screen.page(1), poison_byte), 1);

  copy(2, 2);
  copy(0, 2);
  EXPECT_EQ(shown.size(), 1u) << "neither a copy onto itself nor onto a hidden page shows";
  // Mode 7 has pages 0 to 7; a bad page on either side fails and leaves the other pages as they
  // were.
  EXPECT_TRUE(fails_illegal([&] { copy(0, 8); }));
  EXPECT_TRUE(fails_illegal([&] { copy(-1, 1); }));
  EXPECT_EQ(count_other_than(screen.page(1), poison_byte), 1);
  EXPECT_EQ(count_other_than(screen.page(2), 0), 0);
}

// Whatever uses the copied page first, before it is wholly overwritten, finds the pixels
// that were copied: drawing over them, reading them, copying them on, or drawing on the
// page they were copied to.
TEST_P(CopyTest, TheCopiedPageKeepsItsPixelsForWhatUsesItNext) {
  struct Use {
    const char* name;
    std::function<void()> use;
    bool marks_5_5;    // sets pixel (5, 5) of page 0 to 3
    bool clears;       // leaves page 0 blank
    int copied_on_to;  // the page that must now hold the drawn page too, or -1
  };
  const Use uses[] = {
      {"plot_point", [&] { screen.plot_point(5, 5, 3); }, true, false, -1},
      {"a part of the page filled", [&] { screen.fill_box(5, 5, 5, 5, 3); }, true, false, -1},
      {"clear_screen", [&] { screen.clear_screen(); }, false, true, -1},
      {"active_pixels", [&] { screen.active_pixels()[5 * width + 5] = 3; }, true, false, -1},
      {"copy_page onwards", [&] { screen.copy_page(0, 2); }, false, false, 2},
      {"a lazy copy onwards", [&] { screen.copy_page_lazily(0, 2); }, false, false, 2},
      {"drawing on the shown page",
       [&] {
         // Makes the copy's target the active page, so this point lands there. Page 0 must not
         // change, which is why the case expects no mark on it.
         screen.set_screen_mode(7, 1, 1);
         screen.plot_point(6, 6, 3);
       },
       false, false, -1},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    // Going through mode 9 clears all pages, so one case leaves nothing behind for the next.
    screen.set_screen_mode(9);
    screen.set_screen_mode(7, 0, 1);
    pixel_picture::poison(screen.active_pixels());
    screen.plot_point(3, 4, 12);
    // Taken before the copy, so the expected pixels do not depend on the code under test.
    const std::vector<std::uint8_t> drawn_page(page0().begin(), page0().end());
    copy(0, 1);
    use.use();
    std::vector<std::uint8_t> expected = drawn_page;
    if (use.marks_5_5) expected[5 * width + 5] = 3;
    if (use.clears) std::fill(expected.begin(), expected.end(), 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page0().begin()));
    EXPECT_TRUE(region_matches(screen.page(1), width, 3, 4, {"c"}));
    if (use.copied_on_to >= 0) {
      // The second copy must carry the drawn pixels too, even when both copies are lazy.
      const auto onto = screen.page(use.copied_on_to);
      EXPECT_TRUE(std::equal(drawn_page.begin(), drawn_page.end(), onto.begin()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screen, CopyTest,
                         ::testing::Values(&devices::GraphicsScreen::copy_page,
                                           &devices::GraphicsScreen::copy_page_lazily),
                         [](const auto& param_info) {
                           // The names follow the order of the values above, so a change to one
                           // list needs the same change to the other.
                           return std::string(param_info.index == 0 ? "copy_page"
                                                                    : "copy_page_lazily");
                         });

TEST_F(ScreenTest, DrawingOnTheVisiblePageIsShownOnceWhenAsked) {
  screen.show_if_changed();
  EXPECT_TRUE(shown.empty());
  screen.plot_point(1, 1, 2);
  // Off the left edge, so it draws nothing. One visible change and two requests give a single
  // show, marked now; a copy onto the visible page is marked frame instead.
  screen.plot_point(-1, 1, 2);
  screen.show_if_changed();
  screen.show_if_changed();
  EXPECT_EQ(shown, std::vector{platform::Show::now});
}

TEST_F(ScreenTest, PageOnlyChangeKeepsPixelsAndCursorAndResetsTheTextColour) {
  screen.plot_point(0, 0, 5);
  screen.cursor() = {3, 7};
  screen.set_text_colour_value(4);
  screen.set_screen_mode(7, 0, 1);
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 1);
  EXPECT_EQ(screen.text_colour(), 15);
  EXPECT_EQ(screen.cursor().row, 3);
  EXPECT_EQ(screen.cursor().column, 7);
  EXPECT_TRUE(region_matches(page0(), width, 0, 0, {"5."}));

  screen.set_text_colour_value(4);
  // With the page numbers left out and the mode unchanged, the pages stay as they are; the visible
  // page does not go back to 0.
  screen.set_screen_mode(7);
  EXPECT_EQ(screen.text_colour(), 4) << "same mode and pages: nothing happens";
  EXPECT_EQ(screen.visible_page(), 1);
}

TEST_F(ScreenTest, InvalidModeOrPageFailsAndKeepsTheState) {
  screen.set_screen_mode(7, 0, 1);
  screen.plot_point(0, 0, 5);
  screen.set_text_colour_value(4);
  // Arguments are checked before anything changes. Mode 0 cannot be asked for here although the
  // screen starts in it. Page 2 exists in mode 7 but not in mode 9, so the limit must come from
  // the requested mode; the mode then still reads 7.
  EXPECT_TRUE(fails_illegal([&] { screen.set_screen_mode(7, 0, 8); }));
  EXPECT_TRUE(fails_illegal([&] { screen.set_screen_mode(7, -1); }));
  EXPECT_TRUE(fails_illegal([&] { screen.set_screen_mode(8); }));
  EXPECT_TRUE(fails_illegal([&] { screen.set_screen_mode(0); }));
  EXPECT_TRUE(fails_illegal([&] { screen.set_screen_mode(9, 2); }));
  EXPECT_EQ(screen.mode(), 7);
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 1);
  EXPECT_EQ(screen.text_colour(), 4);
  EXPECT_TRUE(region_matches(page0(), width, 0, 0, {"5."}));
}

TEST_F(ScreenTest, ModeChangeClearsEveryPageAndResetsPagesAndCursors) {
  screen.set_screen_mode(7, 2, 3);
  screen.fill_box(0, 0, 320, 200, 7);
  screen.cursor() = {5, 5};
  screen.set_screen_mode(9);
  EXPECT_EQ(screen.width(), 640);
  EXPECT_EQ(screen.height(), 350);
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 0);
  screen.set_screen_mode(7);
  for (int p = 0; p < 8; ++p) EXPECT_EQ(count_other_than(screen.page(p), 0), 0) << "page " << p;
  // Returns to the page whose cursor was set to (5, 5) before the mode change; it must be home at
  // (1, 1) again.
  screen.set_screen_mode(7, 2);
  EXPECT_EQ(screen.visible_page(), 2) << "given only an active page, it is also shown";
  EXPECT_EQ(screen.cursor().row, 1);
  EXPECT_EQ(screen.cursor().column, 1);
}

TEST_F(ScreenTest, TextCursorIsRememberedPerPage) {
  screen.set_screen_mode(7, 1, 0);
  screen.cursor() = {4, 9};
  // Page 0 still has its own cursor at home, and going back to page 1 must bring back (4, 9).
  screen.set_screen_mode(7, 0, 0);
  EXPECT_EQ(screen.cursor().row, 1);
  screen.set_screen_mode(7, 1, 0);
  EXPECT_EQ(screen.cursor().row, 4);
  EXPECT_EQ(screen.cursor().column, 9);
}

TEST_F(ScreenTest, ClearScreenBlanksOnlyTheActivePageAndHomesItsCursor) {
  screen.set_screen_mode(7, 0, 1);
  pixel_picture::poison(screen.active_pixels());
  // Puts poison on page 1 as well; a blank page 1 would not reveal a clear that reached too far.
  screen.copy_page(0, 1);
  screen.cursor() = {10, 10};
  screen.clear_screen();
  EXPECT_EQ(count_other_than(page0(), 0), 0);
  EXPECT_EQ(count_other_than(screen.page(1), poison_byte), 0);
  EXPECT_EQ(screen.cursor().row, 1);
  EXPECT_EQ(screen.cursor().column, 1);
}

TEST(GraphicsScreen, StartUpModeCanBeRestoredAnyTimeAndThenNothingDraws) {
  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen(platform);
  EXPECT_EQ(screen.mode(), 0);
  // Restoring before a graphics mode was set, or twice in a row, is allowed and leaves mode 0.
  screen.restore_start_up_mode();
  screen.set_screen_mode(7, 0, 1);
  screen.restore_start_up_mode();
  screen.restore_start_up_mode();
  EXPECT_EQ(screen.mode(), 0);
  EXPECT_TRUE(fails_illegal([&] { screen.plot_point(1, 1, 1); }));
  EXPECT_TRUE(fails_illegal([&] { screen.clear_screen(); }));
  EXPECT_TRUE(fails_illegal([&] { screen.copy_page(0, 1); }));
  // Unlike the drawing calls, this one must not fail in mode 0. Setting mode 7 afterwards starts
  // again with a blank page.
  screen.show_if_changed();
  screen.set_screen_mode(7);
  EXPECT_EQ(screen.mode(), 7);
  EXPECT_EQ(count_other_than(screen.page(0), 0), 0);
}

}  // namespace
