// The replay's throwaway folder: the game's files copied, the player's never touched.
#include "runner/scratch_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/game_files.h"
#include "front_work_dir.h"

namespace {

class ScratchCopyTest : public FrontWorkDir {};

TEST_F(ScratchCopyTest, PlaysInACopyThatGoesAwayAndLeavesTheScoresAlone) {
  write_file("scores.txt", " 1 \r\nA\r\n");
  write_file("other.txt", "not the game's");
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::path copy;
  {
    runner::ScratchCopy scratch(app::game_files);
    copy = scratch.path();
    EXPECT_EQ(std::filesystem::current_path(), copy);
    EXPECT_EQ(read_file("scores.txt"), " 1 \r\nA\r\n");
    EXPECT_FALSE(std::filesystem::exists("ql.pic"));  // missing here, so missing there
    EXPECT_FALSE(std::filesystem::exists("other.txt"));
    write_file("scores.txt", " 99 \r\nB\r\n");  // the replay's game over
  }
  EXPECT_EQ(std::filesystem::current_path(), home);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(read_file("scores.txt"), " 1 \r\nA\r\n");
}

}  // namespace
