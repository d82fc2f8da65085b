/*
 * Checks the title picture on its way from file bytes to the screen. The first tests call the
 * loader and the image block coder directly, with bytes built in memory. The others write a
 * picture file into a fresh directory and then play the title on a headless platform, with the
 * player's name coming from a key tape. The file has to be in place before the title is played,
 * and each picture shown is kept for comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "devices/errors.h"
#include "front/picture_file.h"
#include "front/title_screen.h"
#include "front_work_dir.h"
#include "platform/headless/headless_platform.h"
#include "platform/tapes/tape.h"

namespace {

using front::PictureBuffer;

// A picture file: the header with a length word and the data bytes that follow it.
std::vector<std::uint8_t> picture_file(std::size_t length, std::vector<std::uint8_t> data,
                                       std::uint8_t marker = 0xFD, std::uint8_t address = 0) {
  // The header is seven bytes: the marker, four address bytes and the length with its low byte
  // first. A length of 31,920 is 0x7CB0 and is stored as B0 7C.
  data.insert(data.begin(),
              {marker, address, address, address, address, static_cast<std::uint8_t>(length),
               static_cast<std::uint8_t>(length >> 8)});
  return data;
}

// Data bytes beginning with a block's width and height words, then counting bytes.
std::vector<std::uint8_t> block_data(int width, int height, std::size_t size) {
  std::vector<std::uint8_t> data(size);
  // Neighbouring bytes differ, so data copied from the wrong offset would not match.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::uint8_t words[4] = {
      static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
      static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
  // The four size bytes overwrite the start of the pattern; the minimum keeps the copy inside data
  // shorter than that.
  std::copy_n(words, std::min<std::size_t>(4, size), data.begin());
  return data;
}

// A case can fail and still store bytes: the data is copied before the block's size is judged, so
// the stored count matters in both outcomes.
struct StoreCase {
  const char* what;
  std::vector<std::uint8_t> file;
  bool fails;          // with "Bad file mode"
  std::size_t stored;  // data bytes that reach the buffer
};

// A block needs 4 bytes for its size words plus, for each row, four plane slices of one bit per
// pixel in whole bytes. An 8 x 2 block takes 4 + 4 * 1 * 2 = 12 bytes. At 320 x 199 it takes
// 31,844 and fits the buffer of 31,920, while 320 x 200 takes 32,004 and does not.
TEST(StorePicture, FollowsTheLengthWordAndGuardsTheBuffer) {
  constexpr std::uint8_t old = 0xAA;  // what the buffer held before this load
  const StoreCase cases[] = {
      {"an 8 x 2 block", picture_file(12, block_data(8, 2, 12)), false, 12},
      {"marker and address words are not looked at",
       picture_file(12, block_data(8, 2, 12), 0x00, 0x5A), false, 12},
      {"data after L bytes is ignored", picture_file(12, block_data(8, 2, 40)), false, 12},
      {"a block larger than L but within the buffer", picture_file(4, block_data(320, 199, 4)),
       false, 4},
      {"shorter than the header", std::vector<std::uint8_t>(6, 0), true, 0},
      {"no data: the old words in the buffer describe too big a block", picture_file(0, {}), true,
       0},
      {"fewer data bytes than L: those there are stored", picture_file(12, block_data(8, 2, 5)),
       true, 5},
      {"L above the buffer: nothing is stored", picture_file(31'921, block_data(8, 2, 31'921)),
       true, 0},
      {"L exactly the buffer", picture_file(31'920, block_data(320, 199, 31'920)), false, 31'920},
      {"a 320 x 200 block describes more than the buffer",
       picture_file(31'920, block_data(320, 200, 31'920)), true, 31'920},
      {"a huge block in a short file", picture_file(4, block_data(65'535, 65'535, 4)), true, 4},
  };
  for (const StoreCase& c : cases) {
    PictureBuffer buffer;
    // The fill marks the bytes that the load did not touch. It also supplies the size words when
    // the file has no data: 0xAAAA each, 43,690 by 43,690.
    buffer.fill(old);
    bool failed = false;
    try {
      front::store_picture(c.file, buffer);
    } catch (const devices::Failure& failure) {
      failed = true;
      EXPECT_EQ(failure.error, devices::Error::bad_file_mode) << c.what;
    }
    EXPECT_EQ(failed, c.fails) << c.what;
    // Skips the seven header bytes. The minimum is for the 6-byte file, where a subspan starting
    // at 7 would be out of range.
    const auto data = std::span(c.file).subspan(std::min<std::size_t>(7, c.file.size()));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.stored, data.begin())) << c.what;
    EXPECT_TRUE(std::all_of(buffer.begin() + c.stored, buffer.end(), [](std::uint8_t b) {
      return b == old;
    })) << c.what;
  }
}

TEST(ImageBlock, EncodesPlanesAndPaddingAndDecodesBack) {
  // 10 pixels wide: two bytes per plane slice, six bits of padding.
  front::ColourPicture picture{10, 1, {0, 1, 2, 4, 8, 15, 0, 0, 0, 9}};
  const std::vector<std::uint8_t> block = front::encode_image_block(picture);
  // Plane n holds bit n of each pixel, leftmost pixel in the highest bit. Colours 1, 15 and 9 at
  // pixels 1, 5 and 9 have bit 0 set, so plane 0 is 01000100 01000000, or 44 40.
  const std::vector<std::uint8_t> expected = {10,   0,    1,    0,      // width, height
                                              0x44, 0x40, 0x24, 0x00,   // planes 0, 1
                                              0x14, 0x00, 0x0C, 0x40};  // planes 2, 3
  EXPECT_EQ(block, expected);
  const front::ColourPicture back = front::decode_image_block(block);
  EXPECT_EQ(back.width, 10);
  EXPECT_EQ(back.height, 1);
  EXPECT_EQ(back.pixels, picture.pixels);
}

constexpr int screen_width = 320;

// Pixels are stored row by row from the top. The factor 7 shares no divisor with 16, so any 16
// neighbours in a row show all 16 colours and a shifted picture is noticed.
front::ColourPicture test_picture(int width, int height) {
  front::ColourPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.push_back(std::uint8_t((x * 7 + y * 3) % 16));
  return picture;
}

class TitleScreen : public FrontWorkDir {
 protected:
  void write_picture(const front::ColourPicture& picture) {
    write_file("ql.pic", front::picture_file_bytes(front::encode_image_block(picture)));
  }
};

// A title screen on the headless platform, keys from a tape, keeping every picture shown.
struct TitleRun {
  explicit TitleRun(std::string_view tape) : platform(platform::parse_tape(tape)), d(platform) {
    // Registered in the constructor body, when every member exists, since the callback appends to
    // the list declared last.
    platform.on_show([this](const std::uint8_t* pixels, int width, int height, const auto&, auto) {
      shown.emplace_back(pixels, pixels + width * height);
    });
  }
  // The callback holds this object's address, so a copy would go on recording into the original.
  TitleRun(const TitleRun&) = delete;
  TitleRun& operator=(const TitleRun&) = delete;

  platform::headless::HeadlessPlatform platform;
  devices::Devices d;
  front::TitleScreen title;
  std::vector<std::vector<std::uint8_t>> shown;
};

TEST_F(TitleScreen, LeavesOnlyRowTwentyFiveOfA199RowPicture) {
  const front::ColourPicture picture = test_picture(320, 199);
  write_picture(picture);
  TitleRun run("0 \"Ann\" enter");
  devices::Devices& d = run.d;

  EXPECT_EQ(run.title.title_screen(d), "Ann");
  EXPECT_EQ(d.screen.visible_page(), 0);
  EXPECT_EQ(d.screen.cursor().row, 24);
  EXPECT_EQ(d.screen.cursor().column, 1);
  const auto page = d.screen.page(0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const int expected = y >= 192 && y < 199 ? picture.pixels[y * screen_width + x] : 0;
      ASSERT_EQ(page[y * screen_width + x], expected) << "pixel " << x << "," << y;
    }
  }
  // The first picture the player sees is the whole title, colour 0 included, above the prompt.
  ASSERT_FALSE(run.shown.empty());
  EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.begin() + 184 * screen_width,
                         run.shown.front().begin()));
}

TEST_F(TitleScreen, EveryTitleLooksLikeTheFirst) {
  write_picture(test_picture(200, 120));
  // Both names are due at the first read, so the second title takes the strokes that the first one
  // left in the queue.
  TitleRun run("0 \"Al\" enter \"Al\" enter");
  devices::Devices& d = run.d;
  run.title.title_screen(d);
  // A copy, because the list is cleared before the second title runs.
  const auto first = run.shown;
  // What a flight and a high-score screen leave behind.
  d.screen.set_screen_mode(7, 0, 1);
  d.screen.fill_box(0, 0, 320, 200, 5);
  d.screen.copy_page(0, 1);
  d.text.set_text_colour(3);
  d.text.locate_cursor(10, 7);
  run.shown.clear();
  EXPECT_EQ(run.title.title_screen(d), "Al");
  EXPECT_EQ(run.shown.size(), first.size());
  EXPECT_TRUE(run.shown == first);
}

struct FailCase {
  const char* what;
  std::optional<front::ColourPicture> picture;
  devices::Error error;
};

// Both oversized blocks need far less than the buffer holds: 168 bytes for 321 x 1 and 808 for 8 x
// 201. The loader therefore accepts them, and the error is that of a block that does not fit the
// screen, not "Bad file mode".
TEST_F(TitleScreen, FailsBeforeDrawingAnything) {
  const FailCase cases[] = {
      {"no picture file", std::nullopt, devices::Error::file_not_found},
      {"a block wider than the screen", test_picture(321, 1),
       devices::Error::illegal_function_call},
      {"a block taller than the screen", test_picture(8, 201),
       devices::Error::illegal_function_call},
  };
  for (const FailCase& c : cases) {
    // Removes the picture of the case before; a case without a picture then finds no file at all.
    std::filesystem::remove("ql.pic");
    if (c.picture) write_picture(*c.picture);
    TitleRun run("0 enter");
    try {
      run.title.title_screen(run.d);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const devices::Failure& failure) {
      EXPECT_EQ(failure.error, c.error) << c.what;
    }
    const auto page = run.d.screen.page(0);
    EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](std::uint8_t p) { return p == 0; }))
        << c.what;
  }
}

}  // namespace
