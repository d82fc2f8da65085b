/*
 * Drives devices::Files against two kinds of store and checks both the stored bytes and the error
 * code of each misuse. FilesTest cases work on a real temporary directory through NativeFileStore,
 * so links, permissions and leftover files can be seen, while FilesOnAStore cases use
 * MemoryFileStore, whose fields inject failures and count locks and replacements. The cases share
 * one model: printed output is held back until a close or commit replaces the target in one step,
 * and a dropped or failed output leaves the old content. Errors arrive as thrown devices::Failure
 * values, which failure_of turns into comparable codes.
 */
#include "devices/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "devices/errors.h"
#include "memory_file_store.h"
#include "platform/native/native_file_store.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using devices::Error;
using devices::FileMode;

class FilesTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return tmp.file(name); }
  void put(const char* name, const std::string& bytes) const { tmp.put(name, bytes); }
  std::string get(const char* name) const { return tmp.get(name); }
  std::size_t entries() const { return tmp.entries(); }

  // Must stay declared before dir: members are initialised in declaration order, and dir binds to
  // a member of tmp.
  TempDir tmp;
  const std::filesystem::path& dir = tmp.path;
  platform::native::NativeFileStore store;
};

// Runs f and returns the error code it threw. An exception of another type passes through, and
// GoogleTest then reports it as a failure of the running test.
template <typename F>
Error failure_of(F&& f) {
  try {
    f();
  } catch (const devices::Failure& failure) {
    return failure.error;
  }
  // ADD_FAILURE records the failure and goes on, whereas FAIL returns without a value and would
  // not compile here. The code returned next is one that no case in this file expects, so the
  // caller's comparison fails too.
  ADD_FAILURE() << "no failure";
  return Error::illegal_function_call;
}

TEST_F(FilesTest, WritesTheTableBytesAndReplacesTheOldFileOnlyAtClose) {
  put("scores.txt", "old");
  devices::Files files(store);
  files.open_file(path("scores.txt"), FileMode::output, 1);
  // Holds a repeated value and an empty name on purpose. A positive number is framed by a blank on
  // each side, so 12 becomes " 12 ", and the empty name still gets its own line, a bare "\r\n".
  const std::pair<float, const char*> table[] = {
      {12, "AL"}, {40, "BO"}, {40, "CY"}, {100, ""}, {2345, "DEE"}};
  for (const auto& [value, name] : table) {
    files.print_number(1, value, true);
    files.print_text(1, name, true);
  }
  EXPECT_EQ(get("scores.txt"), "old");  // a kill now keeps the old file
  EXPECT_EQ(entries(), 1u);             // and nothing beside it
  files.close_all_files();
  EXPECT_EQ(get("scores.txt"),
            " 12 \r\nAL\r\n 40 \r\nBO\r\n 40 \r\nCY\r\n 100 \r\n\r\n 2345 \r\nDEE\r\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FilesTest, LongLinesAreNotWrappedAndPartsOfALineJoin) {
  devices::Files files(store);
  files.open_file(path("f"), FileMode::output, 1);
  files.print_text(1, std::string(300, 'N'), false);
  // The minus sign takes the place of the leading blank and the zero before the point is dropped,
  // giving "-.5 ". With the line end supplied by the empty text that follows, the file holds 300 +
  // 4 + 2 = 306 bytes.
  files.print_number(1, -0.5f, false);
  files.print_text(1, "", true);
  files.close_all_files();
  EXPECT_EQ(get("f"), std::string(300, 'N') + "-.5 \r\n");
}

TEST_F(FilesTest, ReadsWhatWasWrittenItemByItem) {
  // Byte 0x1A ends the input as the DOS end-of-file mark, so the 7 behind it is never delivered.
  // The blank after \x1a is needed: without it the 7 would be taken as a further hex digit of the
  // escape.
  put("scores.txt", " 150 \r\nANN\r\n\x1a 7 \r\n");
  devices::Files files(store);
  files.open_file(path("scores.txt"), FileMode::input, 1);
  EXPECT_EQ(files.read_number_item(1), 150.0f);
  EXPECT_EQ(files.read_text_item(1), "ANN");
  EXPECT_EQ(failure_of([&] { files.read_number_item(1); }), Error::input_past_end_of_file);
}

TEST_F(FilesTest, InputOfAMissingFileFailsAndCreatesNothing) {
  devices::Files files(store);
  EXPECT_EQ(failure_of([&] { files.open_file(path("scores.txt"), FileMode::input, 1); }),
            Error::file_not_found);
  EXPECT_EQ(entries(), 0u);
  EXPECT_FALSE(files.is_open(1));
}

TEST_F(FilesTest, MisuseOfFileNumbersAndModesIsBadFileMode) {
  put("in", " 1 \r\n");
  devices::Files files(store);
  files.open_file(path("in"), FileMode::input, 1);
  files.open_file(path("out"), FileMode::output, 2);
  // File 1 is open for input, 2 for output and 3 not at all. The two opens that follow try a
  // number already in use and the number 0.
  EXPECT_EQ(failure_of([&] { files.print_text(1, "x", true); }), Error::bad_file_mode);
  EXPECT_EQ(failure_of([&] { files.print_number(1, 1, true); }), Error::bad_file_mode);
  EXPECT_EQ(failure_of([&] { files.read_number_item(2); }), Error::bad_file_mode);
  EXPECT_EQ(failure_of([&] { files.read_text_item(2); }), Error::bad_file_mode);
  EXPECT_EQ(failure_of([&] { files.read_text_item(3); }), Error::bad_file_mode);
  EXPECT_EQ(failure_of([&] { files.open_file(path("x"), FileMode::output, 1); }),
            Error::bad_file_mode);
  EXPECT_EQ(failure_of([&] { files.open_file(path("x"), FileMode::output, 0); }),
            Error::bad_file_mode);
  EXPECT_EQ(files.read_number_item(1), 1.0f);  // the misuse changed nothing
}

TEST_F(FilesTest, OutputThatCannotBeWrittenFailsAtOpen) {
  // A directory in the file's place and a missing parent directory both fail at open, before a
  // program has printed anything it could lose. Unlike a missing input file, the missing parent is
  // not reported as file_not_found.
  fs::create_directory(dir / "sub");
  devices::Files files(store);
  EXPECT_EQ(failure_of([&] { files.open_file(path("sub"), FileMode::output, 1); }),
            Error::bad_file_mode);
  EXPECT_EQ(failure_of([&] { files.open_file(path("none/f"), FileMode::output, 1); }),
            Error::bad_file_mode);
}

TEST(FilesOnAStore, AFailedReplacementReportsBadFileModeAndKeepsTheOldFile) {
  MemoryFileStore store;
  store.files["scores.txt"] = "old";
  devices::Files files(store);
  files.open_file("scores.txt", FileMode::output, 1);
  files.print_text(1, "new", true);
  // Set only after the open and the print have succeeded, so the failure strikes the replacement
  // made by the close. File number 1 must be freed even though that close throws.
  store.replace_failure = platform::FileResult{platform::FileStatus::failed, "disk full"};
  EXPECT_EQ(failure_of([&] { files.close_all_files(); }), Error::bad_file_mode);
  EXPECT_FALSE(files.is_open(1));
  EXPECT_EQ(store.files["scores.txt"], "old");
}

TEST(FilesOnAStore, NamesThatAreNoFilesAreBadFileModeForEveryUse) {
  MemoryFileStore store;
  store.kinds["fifo"] = platform::FileStatus::not_a_file;
  store.kinds["locked"] = platform::FileStatus::failed;
  devices::Files files(store);
  for (const char* name : {"fifo", "locked"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failure_of([&] { files.open_file(name, FileMode::input, 1); }), Error::bad_file_mode);
    EXPECT_EQ(failure_of([&] { files.open_file(name, FileMode::output, 1); }),
              Error::bad_file_mode);
    EXPECT_EQ(failure_of([&] { files.read_bytes(name, 10, "load"); }), Error::bad_file_mode);
  }
  EXPECT_EQ(failure_of([&] { files.read_bytes("none", 10, "load"); }), Error::file_not_found);
  // Opening a number already in use is bad_file_mode as well, so a failed open that kept number 1
  // would go unnoticed in the loop. This check rules that out.
  EXPECT_FALSE(files.is_open(1));
}

TEST(FilesOnAStore, ABinaryReadTakesTheFirstBytesAndTheFileGoesOn) {
  MemoryFileStore store;
  store.files["ql.pic"] = "0123456789";
  devices::Files files(store);
  EXPECT_EQ(files.read_bytes("ql.pic", 4, "load"), "0123");
  // The count is an upper limit, not a demand: 40 yields the ten bytes there are. The read starts
  // again at the first byte, so the earlier read of four left no position behind.
  EXPECT_EQ(files.read_bytes("ql.pic", 40, "load"), "0123456789");
}

TEST_F(FilesTest, OutputNeverClosedLeavesTheOldFileAndNoTemporary) {
  put("scores.txt", "old");
  {
    // The inner block destroys files without a close, which must discard the pending output rather
    // than write it.
    devices::Files files(store);
    files.open_file(path("scores.txt"), FileMode::output, 1);
    files.print_text(1, "new", true);
  }
  EXPECT_EQ(get("scores.txt"), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FilesTest, ReplacementKeepsPermissionsAndFollowsALink) {
  put("real.txt", "old");
  ::chmod(path("real.txt").c_str(), 0640);
  // The relative target is resolved from the link's own directory, so it names the real.txt
  // written above.
  fs::create_symlink("real.txt", dir / "scores.txt");
  devices::Files files(store);
  files.open_file(path("scores.txt"), FileMode::output, 1);
  files.print_text(1, "new", false);
  files.close_all_files();
  // Replacing the link's own name would turn it into a plain file and leave real.txt old, so the
  // link and its target are both checked.
  EXPECT_TRUE(fs::is_symlink(dir / "scores.txt"));
  EXPECT_EQ(get("real.txt"), "new");
  struct stat info {};
  ::stat(path("real.txt").c_str(), &info);
  // The mask strips the file type bits from st_mode and leaves the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FilesTest, InputAboveTheSizeCapFails) {
  put("big", "");
  // Grows the empty file to one byte past the cap, the smallest size that must be refused, without
  // building that content in memory.
  fs::resize_file(dir / "big", devices::Files::max_file_bytes + 1);
  devices::Files files(store);
  EXPECT_EQ(failure_of([&] { files.open_file(path("big"), FileMode::input, 1); }),
            Error::bad_file_mode);
  EXPECT_FALSE(files.is_open(1));
}

TEST(FilesOnAStore, ACommitReplacesAtOnceAndTheCloseWritesNothingMore) {
  MemoryFileStore store;
  store.files["scores.txt"] = "old";
  devices::Files files(store);
  files.open_file("scores.txt", FileMode::output, 1);
  files.print_text(1, "new", true);
  files.commit_file(1);
  EXPECT_EQ(store.files["scores.txt"], "new\r\n");
  EXPECT_TRUE(files.is_open(1));
  // Stands in for a write by someone else after the commit. A close that wrote its output again
  // would overwrite it and raise replacements to 2.
  store.files["scores.txt"] = "another game's";
  files.close_all_files();
  EXPECT_EQ(store.files["scores.txt"], "another game's");
  EXPECT_EQ(store.replacements, 1);

  // Printed after the commit: the close writes it all again, as any close does.
  files.open_file("f", FileMode::output, 1);
  files.commit_file(1);
  files.print_text(1, "more", false);
  files.close_all_files();
  EXPECT_EQ(store.files["f"], "more");

  EXPECT_EQ(failure_of([&] { files.commit_file(1); }), Error::bad_file_mode);  // not open
}

TEST(FilesOnAStore, AFailedCommitIsBadFileModeAndIsNotTriedAgainAtTheClose) {
  MemoryFileStore store;
  store.files["scores.txt"] = "old";
  devices::Files files(store);
  files.open_file("scores.txt", FileMode::output, 1);
  files.print_text(1, "new", true);
  store.replace_failure = platform::FileResult{platform::FileStatus::failed, "read-only"};
  EXPECT_EQ(failure_of([&] { files.commit_file(1); }), Error::bad_file_mode);
  // With the failure lifted, a second attempt at the close would succeed and store "new", so
  // finding "old" afterwards shows that none was made.
  store.replace_failure.reset();
  files.close_all_files();
  EXPECT_EQ(store.files["scores.txt"], "old");
}

TEST(FilesOnAStore, OutputStopsAtTheCapSoThatWhatIsWrittenReadsBack) {
  MemoryFileStore store;
  devices::Files files(store);
  files.open_file("f", FileMode::output, 1);
  // Two bytes are left for the "\r\n" that print_text adds, which brings the output to
  // max_file_bytes.
  const std::string almost(devices::Files::max_file_bytes - 2, 'N');
  files.print_text(1, almost, true);  // exactly the cap
  files.print_text(1, "", false);     // nothing more is no more
  EXPECT_EQ(failure_of([&] { files.print_number(1, 1, false); }), Error::bad_file_mode);
  // The refused number must leave no part of itself behind: with extra bytes the file would exceed
  // the cap, and the open for input below would fail.
  files.commit_file(1);
  files.close_all_files();
  files.open_file("f", FileMode::input, 1);
  EXPECT_EQ(files.read_text_item(1), almost);
}

TEST(FilesOnAStore, TheLockIsHeldWhileItLivesAndDropsOutputNeverCommitted) {
  MemoryFileStore store;
  store.files["scores.txt"] = "old";
  devices::Files files(store);
  {
    // The lock needs a name, since an unnamed temporary would be released at the end of this
    // statement. It is declared inside the block so that leaving the block releases it.
    const devices::Files::Lock lock = files.lock_file("scores.txt");
    EXPECT_EQ(store.locks_held, 1);
    files.open_file("scores.txt", FileMode::output, 1);
    files.print_text(1, "half a tab", false);  // a break strikes here
  }
  EXPECT_EQ(store.locks_held, 0);
  // The output was dropped along with the lock, so this close finds nothing to write and
  // replacements stays 0.
  files.close_all_files();
  EXPECT_EQ(store.files["scores.txt"], "old");
  EXPECT_EQ(store.replacements, 0);

  store.lock_refused = true;
  // A refused lock is reported as a thrown failure, not as an empty lock the caller would have to
  // test. The cast marks the result as deliberately unused.
  EXPECT_EQ(failure_of([&] { (void)files.lock_file("scores.txt"); }), Error::bad_file_mode);
}

}  // namespace
