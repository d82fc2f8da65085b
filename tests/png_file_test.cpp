/*
 * Checks the PNG writer and reader against each other, and the reader against pictures made by
 * libpng's own writer and against damaged files. The writer stores colour numbers as an indexed
 * picture, if asked enlarged and with a pixel aspect; the reader turns each pixel's colour back
 * into its number in the palette. Both are given the same palette, without which the numbers would
 * not survive the trip. Errors come as std::runtime_error, and error_of turns the reader's into
 * text to compare.
 */
#include "platform/png/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/screen.h"
#include "temp_dir.h"

namespace {

using platform::png::read_png_as_colour_numbers;
using platform::png::write_indexed_png;

constexpr const platform::Palette& palette = devices::default_palette;

// A 5 x 4 picture with every colour once and an odd width, so the last pixel of a
// row shares no byte with the next row.
const std::vector<std::uint8_t> all_colours = {
    0,  1,  2,  3,  4,   //
    5,  6,  7,  8,  9,   //
    10, 11, 12, 13, 14,  //
    15, 0,  15, 7,  8,   //
};

// Writes a picture through libpng's own simple writer, in any of its formats.
void write_with_libpng(const std::string& path, png_uint_32 format, int width, int height,
                       const std::vector<std::uint8_t>& samples) {
  // libpng's simple interface needs the structure zeroed and the version set before the call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = format;
  // The first 0 asks for no conversion to 8 bits, the second lets libpng work out the row length,
  // and the null is the colour map, which these formats lack. A failed ASSERT leaves only this
  // helper, not the test that called it.
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr), 0)
      << image.message;
}

// The message of a failed read. A read that succeeds gives "no error", which matches no expected
// message, so it fails the comparison.
std::string error_of(const std::string& path) {
  try {
    read_png_as_colour_numbers(path, palette);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(PngFile, RoundTripKeepsEveryColourNumber) {
  TempDir dir;
  const std::string path = dir.file("all.png");
  write_indexed_png(path, all_colours, 5, 4, palette);
  const platform::png::ColourNumberImage image = read_png_as_colour_numbers(path, palette);
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.pixels, all_colours);
}

TEST(PngFile, ScaledCopyRepeatsEveryPixelAndRecordsTheAspect) {
  TempDir dir;
  const std::string path = dir.file("scaled.png");
  write_indexed_png(path, all_colours, 5, 4, palette,
                    {.scale_x = 3, .scale_y = 2, .aspect = platform::png::PixelAspect{5, 6}});
  const platform::png::ColourNumberImage image = read_png_as_colour_numbers(path, palette);
  // The sizes must hold before the loop below uses them to index the pixels.
  ASSERT_EQ(image.width, 15);
  ASSERT_EQ(image.height, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 15; ++x) {
      // Pixel (x, y) comes from (x / 3, y / 2): the last one, (14, 7), is a copy of (4, 3), colour
      // 8.
      EXPECT_EQ(image.pixels[std::size_t(y * 15 + x)], all_colours[std::size_t(y / 2 * 5 + x / 3)])
          << x << ", " << y;
    }
  }
  // pHYs: 6 pixels per unit across and 5 down make a pixel 1.2 times as tall as wide.
  const std::string bytes = dir.get("scaled.png");
  const std::size_t at = bytes.find("pHYs");
  ASSERT_NE(at, std::string::npos);
  // After the chunk's four-letter name come two 32-bit numbers, high byte first, and a unit byte,
  // where 0 means that only the ratio counts. The length 9 is given because the bytes contain
  // zeros.
  EXPECT_EQ(bytes.substr(at + 4, 9), std::string("\0\0\0\6\0\0\0\5\0", 9));
}

TEST(PngFile, ReadsTrueColourGreyAndAlphaPictures) {
  TempDir dir;
  const std::string path = dir.file("other.png");
  // Light red, yellow, white; then dark grey, black, light grey.
  write_with_libpng(path, PNG_FORMAT_RGB, 3, 2,
                    {0xFF, 0x55, 0x55, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF,  //
                     0x55, 0x55, 0x55, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(read_png_as_colour_numbers(path, palette).pixels,
            (std::vector<std::uint8_t>{12, 14, 15, 8, 0, 7}));

  // A grey sample stands for equal red, green and blue, so 0x55 is dark grey, colour 8.
  write_with_libpng(path, PNG_FORMAT_GRAY, 4, 1, {0x00, 0x55, 0xAA, 0xFF});
  EXPECT_EQ(read_png_as_colour_numbers(path, palette).pixels,
            (std::vector<std::uint8_t>{0, 8, 7, 15}));

  write_with_libpng(path, PNG_FORMAT_RGBA, 2, 1, {0x00, 0x00, 0xAA, 0xFF, 0xAA, 0x55, 0x00, 0xFF});
  EXPECT_EQ(read_png_as_colour_numbers(path, palette).pixels, (std::vector<std::uint8_t>{1, 6}));
}

TEST(PngFile, ColourOutsideThePaletteNamesThePixel) {
  TempDir dir;
  const std::string path = dir.file("odd.png");
  std::vector<std::uint8_t> rgb(3 * 2 * 3, 0);
  // The rest is black, which is in the palette, so only this pixel can be named.
  rgb[(1 * 3 + 2) * 3 + 0] = 0x12;  // pixel (2, 1)
  rgb[(1 * 3 + 2) * 3 + 1] = 0x34;
  rgb[(1 * 3 + 2) * 3 + 2] = 0x56;
  write_with_libpng(path, PNG_FORMAT_RGB, 3, 2, rgb);
  EXPECT_EQ(error_of(path), path + ": the colour #123456 of pixel (2, 1) is not in the palette");

  // Both pixels are black; only the alpha of the second is at fault.
  write_with_libpng(path, PNG_FORMAT_RGBA, 2, 1, {0, 0, 0, 0xFF, 0, 0, 0, 0x80});
  EXPECT_EQ(error_of(path), path + ": pixel (1, 0) is not fully opaque");
}

TEST(PngFile, DamagedFilesAreErrorsNotCrashes) {
  TempDir dir;
  const std::string good = dir.file("good.png");
  std::vector<std::uint8_t> pixels(64 * 64);
  // 7 shares no factor with 16, so the pattern runs through all sixteen colours.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7 % 16);
  write_indexed_png(good, pixels, 64, 64, palette);
  const std::string bytes = dir.get("good.png");
  const std::size_t data_at = bytes.find("IDAT");
  ASSERT_NE(data_at, std::string::npos);

  std::string flipped = bytes;
  // The data start 4 bytes after the found name, so this changes the byte at offset 16 of the
  // data.
  flipped[data_at + 20] = char(flipped[data_at + 20] ^ 0x5A);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Twenty bytes end in the header chunk just after the width. The last 12 bytes are the whole end
  // chunk, so that cut leaves the image data complete.
  const Case cases[] = {
      {"empty", ""},
      {"not a PNG", "GIF89a and then some"},
      {"signature only", bytes.substr(0, 8)},
      {"cut in the header", bytes.substr(0, 20)},
      {"cut in the image data", bytes.substr(0, data_at + 30)},
      {"cut before the end", bytes.substr(0, bytes.size() - 12)},
      {"a flipped byte in the image data", flipped},
  };
  for (const Case& c : cases) {
    dir.put("bad.png", c.bytes);
    const std::string error = error_of(dir.file("bad.png"));
    // rfind from position 0 tests for a prefix: the path must lead, while the wording after it is
    // left open.
    EXPECT_EQ(error.rfind(dir.file("bad.png") + ": ", 0), 0u) << c.name << ": " << error;
  }
  EXPECT_EQ(error_of(dir.file("missing.png")),
            dir.file("missing.png") + ": No such file or directory");
}

TEST(PngFile, WritingRefusesColoursAbove15AndLeavesNoFile) {
  TempDir dir;
  const std::string path = dir.file("bad.png");
  std::vector<std::uint8_t> pixels = all_colours;
  // Index 7 in rows of 5 is pixel (2, 1), as the message says.
  pixels[7] = 16;
  try {
    write_indexed_png(path, pixels, 5, 4, palette);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), path + ": colour 16 at pixel (2, 1) is not in the palette");
  }
  // Neither the picture nor a temporary file may stay behind.
  EXPECT_EQ(dir.entries(), 0u);
  EXPECT_THROW(write_indexed_png(dir.file("no/such/dir.png"), all_colours, 5, 4, palette),
               std::runtime_error);
}

}  // namespace
