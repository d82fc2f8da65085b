// The file store on the real file system, in a fresh folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/native/native_file_store.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileStatus;

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and store,
// and an entry count covers only what that test made.
class NativeFileStore : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return tmp.file(name); }
  // Makes the FIFO and returns its path. mkfifo fails on a name that exists, so call this once for
  // each name and use path() afterwards. The check is an EXPECT because an ASSERT can't be used in
  // a function that returns a value.
  std::string fifo(const char* name) const {
    EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
    return path(name);
  }

  // Declared before the store, so the store is destroyed first, while the folder object still
  // exists.
  TempDir tmp;
  platform::native::NativeFileStore store;
};

// A limit equal to the size is the edge case: 10 bytes read with limit 10 must still count as
// whole, so a full buffer alone doesn't mean that more follows. Limit 0 is a successful read of
// nothing.
TEST_F(NativeFileStore, ReadsUpToTheLimitAndSaysWhetherTheFileGoesOn) {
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
  // Here a regular file stands where a folder is needed; the caller gets the same status as for a
  // missing name.
  EXPECT_EQ(store.read_file(path("f") + "/inside", 10).status, FileStatus::not_found);
}

// A FIFO without a writer would block an ordinary open for ever: this test would hang.
TEST_F(NativeFileStore, WhatIsNoFileIsTurnedAwayAtOnceByEveryCall) {
  fs::create_directory(tmp.path / "folder");
  // The link leads to the FIFO, so the kind that counts is that of the target, not of the name
  // given.
  fs::create_symlink(fifo("fifo"), tmp.path / "link");
  for (const std::string& name :
       {path("folder"), path("fifo"), path("link"), std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(store.read_file(name, 10).status, FileStatus::not_a_file);
    EXPECT_EQ(store.check_replaceable(name).status, FileStatus::not_a_file);
    EXPECT_EQ(store.replace_file(name, "x").status, FileStatus::not_a_file);
    EXPECT_EQ(store.append_file(name, "x").status, FileStatus::not_a_file);
  }
  // The null device is no regular file either, yet it reads as an empty file, while /dev/zero,
  // which never ends, is turned away.
  const platform::FileRead null_device = store.read_file("/dev/null", 10);
  EXPECT_TRUE(null_device.ok());
  EXPECT_EQ(null_device.bytes, "");
  EXPECT_EQ(tmp.entries(), 3u);  // nothing was made beside them
}

// Covers both a name that is free and one that is taken. The mode 0640 is set by hand so that it
// can be told from the mode a newly made file would get.
TEST_F(NativeFileStore, AReplacementIsWholeKeepsPermissionsAndLeavesNothingBeside) {
  ASSERT_TRUE(store.replace_file(path("new"), "one").ok());
  tmp.put("old", "old contents");
  ::chmod(path("old").c_str(), 0640);
  ASSERT_TRUE(store.replace_file(path("old"), "two").ok());
  EXPECT_EQ(tmp.get("new"), "one");
  EXPECT_EQ(tmp.get("old"), "two");
  struct stat info {};
  ::stat(path("old").c_str(), &info);
  // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Only "new" and "old" may be left, so a working file that outlived its replacement would show
  // here.
  EXPECT_EQ(tmp.entries(), 2u);

  EXPECT_TRUE(store.check_replaceable(path("old")).ok());
  // A free name in an existing folder can be replaced, since replace_file makes the file; a name
  // in a missing folder can't.
  EXPECT_TRUE(store.check_replaceable(path("free")).ok());
  EXPECT_EQ(store.check_replaceable(path("none/f")).status, FileStatus::not_found);
  EXPECT_EQ(store.replace_file(path("none/f"), "x").status, FileStatus::not_found);
}

TEST_F(NativeFileStore, AppendsAddToAnExistingFileOnly) {
  tmp.put("tape", "0 a\n");
  ASSERT_TRUE(store.append_file(path("tape"), "1 b\n").ok());
  ASSERT_TRUE(store.append_file(path("tape"), "2 c\n").ok());
  EXPECT_EQ(tmp.get("tape"), "0 a\n1 b\n2 c\n");
  // Unlike replace_file, an append makes no file, and the reason is the system's own text for the
  // error.
  const platform::FileResult missing = store.append_file(path("none"), "x");
  EXPECT_EQ(missing.status, FileStatus::not_found);
  EXPECT_EQ(missing.reason, "No such file or directory");
}

TEST_F(NativeFileStore, OneFileUnderTwoNamesIsTheSameFile) {
  tmp.put("scores.txt", "table");
  // The same contents as the table, so a comparison of bytes would wrongly call the two one file.
  tmp.put("other.txt", "table");
  fs::create_symlink("scores.txt", tmp.path / "link");
  EXPECT_TRUE(store.same_file(path("link"), path("scores.txt")));
  EXPECT_TRUE(store.same_file((tmp.path / "." / "scores.txt").string(), path("scores.txt")));
  EXPECT_FALSE(store.same_file(path("other.txt"), path("scores.txt")));
  EXPECT_FALSE(store.same_file(path("none"), path("scores.txt")));
  // Neither name exists, so there is no file to compare; the paths themselves must agree once the
  // "." is taken out.
  EXPECT_TRUE(store.same_file(path("none"), (tmp.path / "." / "none").string()));
}

TEST_F(NativeFileStore, ALockIsHeldByOneAtATimeAndClearsKilledReplacements) {
  tmp.put("scores.txt", "table");
  // A leftover is named by a dot, the file's name, a dot and six characters. The other two names
  // each break one part of that pattern, a longer ending and another file's name, and must survive
  // the cleaning.
  tmp.put(".scores.txt.k1lled", "half a table");
  tmp.put(".scores.txt.long-name", "kept");
  tmp.put(".other.txt.k1lled", "kept");
  platform::FileLocking first = store.lock_file(path("scores.txt"), 0);
  ASSERT_TRUE(first.ok()) << first.reason;
  EXPECT_FALSE(fs::exists(tmp.path / ".scores.txt.k1lled"));
  EXPECT_TRUE(fs::exists(tmp.path / ".scores.txt.long-name"));
  EXPECT_TRUE(fs::exists(tmp.path / ".other.txt.k1lled"));
  EXPECT_EQ(tmp.get("scores.txt"), "table");

  // The lock excludes a second taker within the same program too; after the 0.1 s wait the call
  // gives up with no lock.
  const platform::FileLocking second = store.lock_file(path("scores.txt"), 0.1);
  EXPECT_EQ(second.status, FileStatus::failed);
  EXPECT_EQ(second.lock, nullptr);
  // Dropping the lock object is what releases the lock. The next call gets it at once, and that
  // temporary lock ends with its statement.
  first.lock.reset();
  EXPECT_NE(store.lock_file(path("scores.txt"), 0).lock, nullptr);
  // The lock file stays on disk after both locks are gone.
  EXPECT_TRUE(fs::is_regular_file(tmp.path / "scores.txt.lock"));
}

TEST_F(NativeFileStore, ALockOfAMissingFileOrOnAFifoIsRefusedAtOnce) {
  EXPECT_EQ(store.lock_file(path("scores.txt"), 1).status, FileStatus::not_found);
  EXPECT_EQ(store.lock_file(fifo("fifo"), 1).status, FileStatus::not_a_file);
  EXPECT_EQ(tmp.entries(), 1u);  // no lock file is made for them
  tmp.put("scores.txt", "table");
  // Now the table is fine and the FIFO stands in the lock file's place, so the status is failed,
  // not not_a_file.
  fifo("scores.txt.lock");
  const platform::FileLocking on_fifo = store.lock_file(path("scores.txt"), 1);
  EXPECT_EQ(on_fifo.status, FileStatus::failed);
  EXPECT_EQ(on_fifo.lock, nullptr);
}

// The system takes only part of a write once a file reaches the size limit, as on a full
// disk; the limit holds while this lives.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
  // ignored, the write reports an error instead. The limit holds for the whole process, so keep
  // the scope of this object short.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    earlier_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    // Only the soft limit is lowered: a process may raise it again up to the hard limit without
    // privileges, which the destructor relies on.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the steps in reverse, so the signal gets its earlier handling back only once the low
  // limit is gone.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, earlier_);
  }

 private:
  rlimit before_{};
  void (*earlier_)(int);
};

TEST_F(NativeFileStore, AnAdditionCutShortByAFullDiskIsTakenBack) {
  tmp.put("tape", "0 a\n");
  const platform::LineFileOpening opened =
      store.open_line_file(path("lines"), 0, [](std::string_view, bool) { return true; });
  ASSERT_TRUE(opened.ok()) << opened.reason;
  ASSERT_TRUE(opened.file->add_lines("0 a\n").ok());
  {
    // Both files hold 4 bytes and the addition has 7, so 2 bytes fit under the limit of 6. Left in
    // place they would make "0 a\n1 ", a broken last line.
    const FileSizeLimit full(6);
    EXPECT_FALSE(store.append_file(path("tape"), "1 \"Ab\"\n").ok());
    EXPECT_FALSE(opened.file->add_lines("1 \"Ab\"\n").ok());
  }
  EXPECT_EQ(tmp.get("tape"), "0 a\n");
  EXPECT_EQ(tmp.get("lines"), "0 a\n");
  // The same open file must go on working after the failure, with the next line directly behind
  // the last whole one.
  ASSERT_TRUE(opened.file->add_lines("2 b\n").ok());
  EXPECT_EQ(tmp.get("lines"), "0 a\n2 b\n");
}

// Large additions set room aside on the disk beyond the file's end: the file holds what
// was added, an addition cut short is still taken back, and the room left over is given
// back at the close (room for 4 MB set aside by the last addition, 3 MB written).
TEST_F(NativeFileStore, LargeAdditionsLeaveNoRoomSetAsideOnceClosed) {
  const std::string megabyte(1 << 20, 'x');
  {
    const platform::LineFileOpening opened =
        store.open_line_file(path("lines"), 0, [](std::string_view, bool) { return true; });
    ASSERT_TRUE(opened.ok()) << opened.reason;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(opened.file->add_lines(megabyte).ok());
    {
      // The file holds 2 MB and the addition would take it to 4 MB, so 1 MB of it fits before the
      // limit of 3 MB and has to be taken back.
      const FileSizeLimit full(3 << 20);
      EXPECT_FALSE(opened.file->add_lines(megabyte + megabyte).ok());
    }
    ASSERT_TRUE(opened.file->add_lines(megabyte).ok());
  }
  EXPECT_EQ(tmp.get("lines"), megabyte + megabyte + megabyte);
  struct stat info {};
  ASSERT_EQ(::stat(path("lines").c_str(), &info), 0);
  // st_blocks counts units of 512 bytes. The 256 KB allow for the file system's own overhead; 1 MB
  // of room not given back would exceed them.
  EXPECT_LT(info.st_blocks * 512, (3 << 20) + (256 << 10));
}

// A lock file that is a link could be made outside the folder, or be the very file that
// every replacement swaps out, so that two programs no longer exclude each other.
TEST_F(NativeFileStore, ALockFileThatIsALinkIsRefusedAndNothingIsMade) {
  const struct {
    const char* what;
    void (*make)(const TempDir&);
  } cases[] = {
      {"a dangling link out of the folder",
       [](const TempDir& t) {
         // Opening this name for creation through the link would make the file "made" in the other
         // folder.
         fs::create_symlink(t.path / "outside" / "made", t.path / "scores.txt.lock");
       }},
      {"a link to the table",
       [](const TempDir& t) { fs::create_symlink("scores.txt", t.path / "scores.txt.lock"); }},
      {"a hard link of the table",
       [](const TempDir& t) {
         // A hard link is a regular file like any other, so a test for symbolic links alone would
         // let it through.
         fs::create_hard_link(t.path / "scores.txt", t.path / "scores.txt.lock");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This removes the test folder itself as well, so the next line has to make both folders
    // again.
    fs::remove_all(tmp.path);
    fs::create_directories(tmp.path / "outside");
    tmp.put("scores.txt", "table");
    c.make(tmp);
    const platform::FileLocking locking = store.lock_file(path("scores.txt"), 0);
    EXPECT_EQ(locking.status, FileStatus::failed);
    EXPECT_EQ(locking.lock, nullptr);
    EXPECT_TRUE(fs::is_empty(tmp.path / "outside"));
    EXPECT_EQ(tmp.get("scores.txt"), "table");
  }
}

TEST_F(NativeFileStore, AFolderStoreTakesRelativeNamesFromItsFolder) {
  fs::create_directory(tmp.path / "game");
  tmp.put("game/scores.txt", "table");
  platform::native::NativeFileStore game(tmp.path / "game");
  EXPECT_EQ(game.read_file("scores.txt", 10).bytes, "table");
  ASSERT_TRUE(game.replace_file("new.txt", "made").ok());
  EXPECT_EQ(tmp.get("game/new.txt"), "made");
  EXPECT_EQ(game.read_file(path("game/new.txt"), 10).bytes, "made");  // absolute: as given
  // The lock file too must land in the store's folder, not in the working directory.
  EXPECT_NE(game.lock_file("scores.txt", 0).lock, nullptr);
  EXPECT_TRUE(fs::exists(tmp.path / "game" / "scores.txt.lock"));
}

// Files the program writes for itself (tapes, logs, settings) are never reached through a
// link, and what is no regular file is turned away before it is opened.
TEST_F(NativeFileStore, OwnFilesFollowNoLinkAndTakeOverOnlyWhatTheCallerAccepts) {
  tmp.put("scores.txt", "table");
  tmp.put("old-tape", "0 a\n");
  tmp.put("other", "keep me");
  fs::create_directory(tmp.path / "folder");
  fs::create_symlink("scores.txt", tmp.path / "link");
  fs::create_symlink(tmp.path / "outside", tmp.path / "dangling");
  fifo("fifo");
  // Accepts "old-tape" and refuses "other". It would refuse empty contents as well, yet "new"
  // opens with ok, so a file made by the call isn't held to it.
  const auto tapes_only = [](std::string_view bytes, bool) { return bytes.starts_with("0 "); };
  const struct {
    std::string name;
    FileStatus status;
  } cases[] = {
      {path("new"), FileStatus::ok},
      {path("old-tape"), FileStatus::ok},
      {path("other"), FileStatus::other_contents},
      {path("link"), FileStatus::not_a_file},
      {path("dangling"), FileStatus::not_a_file},
      {path("fifo"), FileStatus::not_a_file},
      {path("folder"), FileStatus::not_a_file},
      {"/dev/zero", FileStatus::not_a_file},
      {path("none/new"), FileStatus::not_found},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::LineFileOpening opened = store.open_line_file(c.name, 16, tapes_only);
    EXPECT_EQ(opened.status, c.status) << opened.reason;
    EXPECT_EQ(opened.file != nullptr, c.status == FileStatus::ok);
    if (c.name != "/dev/zero" && c.status != FileStatus::not_found) {
      // A replacement doesn't ask about the old contents, so "other", refused above, is replaced
      // here; for the remaining names both calls agree.
      EXPECT_EQ(store.replace_own_file(c.name, "x").status,
                c.status == FileStatus::other_contents ? FileStatus::ok : c.status);
    }
  }
  EXPECT_EQ(tmp.get("scores.txt"), "table");
  // The link must still be a link: swapping a new file into its place would spare the table but
  // lose the link.
  EXPECT_TRUE(fs::is_symlink(tmp.path / "link"));
  EXPECT_FALSE(fs::exists(tmp.path / "outside"));
  EXPECT_EQ(tmp.get("new"), "x");
}

}  // namespace
