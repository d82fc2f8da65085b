// The replay's throwaway folder: the game's files copied, the player's never touched.
#include "runner/scratch_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/game_files.h"
#include "devices/files.h"
#include "front_work_dir.h"
#include "runner/runner_error.h"

namespace {

namespace fs = std::filesystem;

class ScratchCopyTest : public FrontWorkDir {};

TEST_F(ScratchCopyTest, PlaysInACopyThatGoesAwayAndLeavesTheScoresAlone) {
  write_file("scores.txt", " 1 \r\nA\r\n");
  write_file("other.txt", "not the game's");
  const fs::path home = fs::current_path();
  fs::path copy;
  {
    const runner::ScratchCopy scratch(app::game_files, home);
    copy = scratch.path();
    EXPECT_EQ(fs::current_path(), home);  // the working folder stays where it was
    EXPECT_EQ(read_file((copy / "scores.txt").string()), " 1 \r\nA\r\n");
    EXPECT_FALSE(fs::exists(copy / "ql.pic"));  // missing here, so missing there
    EXPECT_FALSE(fs::exists(copy / "other.txt"));
    write_file((copy / "scores.txt").string(), " 99 \r\nB\r\n");  // the replay's game over
  }
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(read_file("scores.txt"), " 1 \r\nA\r\n");
}

// A table beyond what the game reads, or one that is no file, is refused before anything
// is copied: nothing goes to the temporary folder.
TEST_F(ScratchCopyTest, WhatTheGameWouldNotReadIsRefusedBeforeACopy) {
  const fs::path home = fs::current_path();
  fs::create_directory("tmp");
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before != nullptr ? before : "";
  ::setenv("TMPDIR", (home / "tmp").c_str(), 1);
  const struct {
    const char* what;
    void (*make)();
  } cases[] = {
      {"a sparse table beyond the cap",
       [] {
         fs::resize_file((write_file("scores.txt", ""), "scores.txt"),
                         devices::Files::max_file_bytes + 1);
       }},
      {"a FIFO", [] { ::mkfifo("scores.txt", 0600); }},
      {"a folder", [] { fs::create_directory("scores.txt"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("scores.txt");
    c.make();
    EXPECT_THROW((runner::ScratchCopy{app::game_files, home}), runner::RunnerError);
    EXPECT_TRUE(fs::is_empty("tmp"));
  }
  if (before != nullptr) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
