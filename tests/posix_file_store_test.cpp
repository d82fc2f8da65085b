// The file store on the real file system, in a fresh folder.
#include "platform/posix/posix_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileStatus;

class PosixFileStore : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return tmp.file(name); }
  std::string fifo(const char* name) const {
    EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
    return path(name);
  }

  TempDir tmp;
  platform::posix::PosixFileStore store;
};

TEST_F(PosixFileStore, ReadsUpToTheLimitAndSaysWhetherTheFileGoesOn) {
  tmp.put("f", "0123456789");
  const struct {
    std::size_t limit;
    const char* bytes;
    bool whole;
  } cases[] = {
      {0, "", false}, {4, "0123", false}, {10, "0123456789", true}, {11, "0123456789", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const platform::FileRead read = store.read_file(path("f"), c.limit);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.whole, c.whole);
  }
  EXPECT_EQ(store.read_file(path("none"), 10).status, FileStatus::not_found);
  EXPECT_EQ(store.read_file(path("f") + "/inside", 10).status, FileStatus::not_found);
}

// A FIFO without a writer would block an ordinary open for ever: this test would hang.
TEST_F(PosixFileStore, WhatIsNoFileIsTurnedAwayAtOnceByEveryCall) {
  fs::create_directory(tmp.path / "folder");
  fs::create_symlink(fifo("fifo"), tmp.path / "link");
  for (const std::string& name :
       {path("folder"), path("fifo"), path("link"), std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(store.read_file(name, 10).status, FileStatus::not_a_file);
    EXPECT_EQ(store.check_replaceable(name).status, FileStatus::not_a_file);
    EXPECT_EQ(store.replace_file(name, "x").status, FileStatus::not_a_file);
    EXPECT_EQ(store.append_file(name, "x").status, FileStatus::not_a_file);
  }
  const platform::FileRead null_device = store.read_file("/dev/null", 10);
  EXPECT_TRUE(null_device.ok());
  EXPECT_EQ(null_device.bytes, "");
  EXPECT_EQ(tmp.entries(), 3u);  // nothing was made beside them
}

TEST_F(PosixFileStore, AReplacementIsWholeKeepsPermissionsAndLeavesNothingBeside) {
  ASSERT_TRUE(store.replace_file(path("new"), "one").ok());
  tmp.put("old", "old contents");
  ::chmod(path("old").c_str(), 0640);
  ASSERT_TRUE(store.replace_file(path("old"), "two").ok());
  EXPECT_EQ(tmp.get("new"), "one");
  EXPECT_EQ(tmp.get("old"), "two");
  struct stat info {};
  ::stat(path("old").c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(tmp.entries(), 2u);

  EXPECT_TRUE(store.check_replaceable(path("old")).ok());
  EXPECT_TRUE(store.check_replaceable(path("free")).ok());
  EXPECT_EQ(store.check_replaceable(path("none/f")).status, FileStatus::not_found);
  EXPECT_EQ(store.replace_file(path("none/f"), "x").status, FileStatus::not_found);
}

TEST_F(PosixFileStore, AppendsAddToAnExistingFileOnly) {
  tmp.put("tape", "0 a\n");
  ASSERT_TRUE(store.append_file(path("tape"), "1 b\n").ok());
  ASSERT_TRUE(store.append_file(path("tape"), "2 c\n").ok());
  EXPECT_EQ(tmp.get("tape"), "0 a\n1 b\n2 c\n");
  const platform::FileResult missing = store.append_file(path("none"), "x");
  EXPECT_EQ(missing.status, FileStatus::not_found);
  EXPECT_EQ(missing.reason, "No such file or directory");
}

TEST_F(PosixFileStore, OneFileUnderTwoNamesIsTheSameFile) {
  tmp.put("scores.txt", "table");
  tmp.put("other.txt", "table");
  fs::create_symlink("scores.txt", tmp.path / "link");
  EXPECT_TRUE(store.same_file(path("link"), path("scores.txt")));
  EXPECT_TRUE(store.same_file((tmp.path / "." / "scores.txt").string(), path("scores.txt")));
  EXPECT_FALSE(store.same_file(path("other.txt"), path("scores.txt")));
  EXPECT_FALSE(store.same_file(path("none"), path("scores.txt")));
  EXPECT_TRUE(store.same_file(path("none"), (tmp.path / "." / "none").string()));
}

TEST_F(PosixFileStore, ALockIsHeldByOneAtATimeAndClearsKilledReplacements) {
  tmp.put("scores.txt", "table");
  tmp.put(".scores.txt.k1lled", "half a table");
  tmp.put(".scores.txt.long-name", "kept");
  tmp.put(".other.txt.k1lled", "kept");
  platform::FileLocking first = store.lock_file(path("scores.txt"), 0);
  ASSERT_TRUE(first.ok()) << first.reason;
  EXPECT_FALSE(fs::exists(tmp.path / ".scores.txt.k1lled"));
  EXPECT_TRUE(fs::exists(tmp.path / ".scores.txt.long-name"));
  EXPECT_TRUE(fs::exists(tmp.path / ".other.txt.k1lled"));
  EXPECT_EQ(tmp.get("scores.txt"), "table");

  const platform::FileLocking second = store.lock_file(path("scores.txt"), 0.1);
  EXPECT_EQ(second.status, FileStatus::failed);
  EXPECT_EQ(second.lock, nullptr);
  first.lock.reset();
  EXPECT_NE(store.lock_file(path("scores.txt"), 0).lock, nullptr);
  EXPECT_TRUE(fs::is_regular_file(tmp.path / "scores.txt.lock"));
}

TEST_F(PosixFileStore, ALockOfAMissingFileOrOnAFifoIsRefusedAtOnce) {
  EXPECT_EQ(store.lock_file(path("scores.txt"), 1).status, FileStatus::not_found);
  EXPECT_EQ(store.lock_file(fifo("fifo"), 1).status, FileStatus::not_a_file);
  EXPECT_EQ(tmp.entries(), 1u);  // no lock file is made for them
  tmp.put("scores.txt", "table");
  fifo("scores.txt.lock");
  const platform::FileLocking on_fifo = store.lock_file(path("scores.txt"), 1);
  EXPECT_EQ(on_fifo.status, FileStatus::failed);
  EXPECT_EQ(on_fifo.lock, nullptr);
}

}  // namespace
