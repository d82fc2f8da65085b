// Screenshots: both files written, with the page's pixel shape, never over an existing file.
#include "platform/png/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "devices/screen.h"
#include "platform/png/png_file.h"
#include "temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Screenshot, PixelShapeOfTheModes) {
  EXPECT_EQ(pixel_aspect(320, 200).width, 5u);
  EXPECT_EQ(pixel_aspect(320, 200).height, 6u);
  EXPECT_EQ(pixel_aspect(640, 350).width, 35u);
  EXPECT_EQ(pixel_aspect(640, 350).height, 48u);
}

TEST(Screenshot, TakesTheNextFreeNumberAndWritesThePageAndItsSquareCopy) {
  const TempDir temp;  // its own, as test runs may go on side by side
  const fs::path& folder = temp.path;
  // Number 1 is taken by an unrelated file, number 2 only by its large copy.
  std::ofstream(folder / "trench-0001.png") << "keep";
  std::ofstream(folder / "trench-0002-1600x1200.png") << "keep too";

  std::vector<std::uint8_t> page(320 * 200);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i % 16);
  const auto paths = save_screenshot(folder, page, 320, 200, devices::default_palette);

  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].filename(), "trench-0003.png");
  EXPECT_EQ(paths[1].filename(), "trench-0003-1600x1200.png");
  EXPECT_FALSE(fs::exists(folder / "trench-0002.png"));  // the half-free number left as it was
  EXPECT_EQ(fs::file_size(folder / "trench-0001.png"), 4u);
  EXPECT_EQ(fs::file_size(folder / "trench-0002-1600x1200.png"), 8u);

  const auto small = png::read_png_as_colour_numbers(paths[0].string(), devices::default_palette);
  EXPECT_EQ(small.width, 320);
  EXPECT_EQ(small.height, 200);
  EXPECT_EQ(small.pixels, page);
  const auto large = png::read_png_as_colour_numbers(paths[1].string(), devices::default_palette);
  EXPECT_EQ(large.width, 1600);
  EXPECT_EQ(large.height, 1200);
  EXPECT_EQ(large.pixels[(6 * 7 + 5) * 1600 + 5 * 3 + 4], page[7 * 320 + 3]);
}

// A folder that takes no file says why at the first name, not after trying them all.
TEST(Screenshot, AFolderThatTakesNoFileSaysWhy) {
  const TempDir temp;
  const fs::path not_a_folder = temp.path / "a-file";
  std::ofstream(not_a_folder) << "x";
  const std::vector<std::uint8_t> page(320 * 200);
#ifdef _WIN32
  const std::string why = "No such file or directory";  // Windows finds no such path
#else
  const std::string why = "Not a directory";
#endif
  try {
    save_screenshot(not_a_folder, page, 320, 200, devices::default_palette);
    ADD_FAILURE() << "saved into a file";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write " + (not_a_folder / "trench-0001.png").string() + ": " + why);
  }
}

}  // namespace
}  // namespace platform
