// The Windows file store keeps the POSIX one's promises that Windows can keep: plain files
// only (devices refused by name, the null device read as empty), a replacement written
// whole beside the file and moved over it, appends that are whole, one lock holder at a
// time, and names in UTF-8 whatever the system's code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "platform/native/native_file_store.h"
#include "temp_dir.h"

namespace platform::native {
namespace {

using Setup = std::function<void(const TempDir&)>;

void nothing(const TempDir&) {}
// The contents matter: the parameterised test compares against this exact text after a refused
// operation.
void a_file(const TempDir& dir) { dir.put("file.txt", "old contents"); }
void a_folder(const TempDir& dir) { std::filesystem::create_directory(dir.path / "file.txt"); }
void a_read_only_file(const TempDir& dir) {
  a_file(dir);
  ::SetFileAttributesW((dir.path / "file.txt").c_str(), FILE_ATTRIBUTE_READONLY);
}

// One row of the table: `setup` prepares the folder, `act` performs a single store operation on
// `file`, and the result must have `status` and a reason that begins with `reason`.
struct Case {
  const char* name;
  Setup setup;
  std::string file;  // the name given to the store, in the test's folder
  std::function<FileResult(NativeFileStore&, const std::string&)> act;
  FileStatus status;
  std::string reason;  // the start of the reason, when it matters
};

// This and the wrappers below give every operation the same signature, so a row can name one as
// data. Returning a FileResult keeps the status and reason and drops extras such as the bytes
// read. The limit of 100 is well above the 12 bytes that a_file writes.
FileResult read(NativeFileStore& store, const std::string& name) {
  return store.read_file(name, 100);
}
FileResult replace(NativeFileStore& store, const std::string& name) {
  return store.replace_file(name, "new");
}
FileResult replace_own(NativeFileStore& store, const std::string& name) {
  return store.replace_own_file(name, "new");
}
FileResult append(NativeFileStore& store, const std::string& name) {
  return store.append_file(name, "more\n");
}
// A lock, if one were granted, would be dropped when the wrapper returns, because only the plain
// result is passed on.
FileResult lock(NativeFileStore& store, const std::string& name) {
  return store.lock_file(name, 0);
}
// The callback judges what the file already holds. This one turns everything down, so a file with
// contents must be refused as other_contents.
FileResult open_lines(NativeFileStore& store, const std::string& name) {
  return store.open_line_file(name, 100, [](std::string_view, bool) { return false; });
}

// The names become test names, so they must be unique and made of letters, digits and underscores.
// Device names are given like ordinary files in the test's folder, yet must still be recognised as
// devices, even with an extension as in "com1.txt". No setup creates the folder "none".
const Case cases[] = {
    {"read_missing", nothing, "file.txt", read, FileStatus::not_found, ""},
    {"read_a_folder", a_folder, "file.txt", read, FileStatus::not_a_file, "not a regular file"},
    {"read_the_null_device", nothing, "NUL", read, FileStatus::ok, ""},
    {"read_the_console", nothing, "CON", read, FileStatus::not_a_file, "not a regular file"},
    {"read_a_device_name_with_an_extension", nothing, "com1.txt", read, FileStatus::not_a_file, ""},
    {"read_in_a_missing_folder", nothing, "none\\file.txt", read, FileStatus::not_found, ""},
    {"replace_a_folder", a_folder, "file.txt", replace, FileStatus::not_a_file, ""},
    {"replace_in_a_missing_folder", nothing, "none\\file.txt", replace, FileStatus::not_found, ""},
    {"replace_a_read_only_file", a_read_only_file, "file.txt", replace, FileStatus::failed, ""},
    {"replace_own_the_console", nothing, "CON", replace_own, FileStatus::not_a_file, ""},
    {"append_to_nothing", nothing, "file.txt", append, FileStatus::not_found, ""},
    {"append_to_a_folder", a_folder, "file.txt", append, FileStatus::not_a_file, ""},
    {"lock_nothing", nothing, "file.txt", lock, FileStatus::not_found, ""},
    {"lock_a_folder", a_folder, "file.txt", lock, FileStatus::not_a_file, ""},
    {"lines_over_other_contents", a_file, "file.txt", open_lines, FileStatus::other_contents, ""},
    {"lines_on_a_device", nothing, "AUX", open_lines, FileStatus::not_a_file, ""},
};

class Win32FileStoreCase : public ::testing::TestWithParam<Case> {};

TEST_P(Win32FileStoreCase, RefusesOrDoesAsThePosixStore) {
  const Case& c = GetParam();
  TempDir dir;
  // The folder is prepared before the store is opened on it; the names in the table are relative
  // to that folder.
  c.setup(dir);
  NativeFileStore store(dir.path);
  const FileResult result = c.act(store, c.file);
  EXPECT_EQ(result.status, c.status) << result.reason;
  EXPECT_TRUE(result.reason.starts_with(c.reason)) << result.reason;
  // Skips rows where file.txt is missing or a folder. It also catches a refusal that leaves a new
  // file behind: if append_to_nothing reported not_found but had created file.txt, its contents
  // would not match.
  if (c.status != FileStatus::ok && std::filesystem::exists(dir.path / "file.txt") &&
      std::filesystem::is_regular_file(dir.path / "file.txt")) {
    EXPECT_EQ(dir.get("file.txt"), "old contents");  // a refusal changes nothing
  }
  ::SetFileAttributesW((dir.path / "file.txt").c_str(), FILE_ATTRIBUTE_NORMAL);  // to remove it
}

INSTANTIATE_TEST_SUITE_P(Table, Win32FileStoreCase, ::testing::ValuesIn(cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Win32FileStore, AReplacementIsWholeAndLeavesNoTemporary) {
  TempDir dir;
  NativeFileStore store(dir.path);
  ASSERT_TRUE(store.replace_file("scores.txt", "first").ok());
  // The second contents are far longer than the 5 bytes of "first", so the replacement has to
  // carry the full new length.
  ASSERT_TRUE(store.replace_file("scores.txt", std::string(100000, 'x')).ok());
  EXPECT_EQ(dir.get("scores.txt"), std::string(100000, 'x'));
  // Counted before own.conf is made, so the single entry is scores.txt itself; a temporary left
  // beside it would make two.
  EXPECT_EQ(dir.entries(), 1u);
  EXPECT_TRUE(store.check_replaceable("scores.txt").ok());
  EXPECT_TRUE(store.replace_own_file("own.conf", "mine").ok());
  EXPECT_EQ(dir.get("own.conf"), "mine");
}

TEST(Win32FileStore, ReadsToTheLimitAndSaysWhetherThatIsAll) {
  TempDir dir;
  dir.put("file.txt", "0123456789");
  NativeFileStore store(dir.path);
  // The limit equals the file's 10 bytes, the edge case: reaching the limit exactly must still
  // count as the whole file. With a limit of 4, the first four bytes come back and `whole` is
  // false.
  const FileRead all = store.read_file("file.txt", 10);
  EXPECT_TRUE(all.ok() && all.whole && all.bytes == "0123456789");
  const FileRead part = store.read_file("file.txt", 4);
  EXPECT_TRUE(part.ok() && !part.whole && part.bytes == "0123");
}

TEST(Win32FileStore, OneLockHolderAtATimeAndLeftoversRemovedUnderTheLock) {
  TempDir dir;
  dir.put("scores.txt", "table");
  dir.put(".scores.txt.Ab3dE9", "a replacement killed midway");
  dir.put(".scores.txt.notours", "kept");
  NativeFileStore store(dir.path);
  // The result owns the lock, so it stays in a named variable to keep the lock held through the
  // checks below. Taking the lock also removes one of the two leftovers and must spare the other.
  FileLocking held = store.lock_file("scores.txt", 0);
  ASSERT_TRUE(held.ok()) << held.reason;
  EXPECT_FALSE(std::filesystem::exists(dir.path / ".scores.txt.Ab3dE9"));
  EXPECT_TRUE(std::filesystem::exists(dir.path / ".scores.txt.notours"));
  // A second store in the same process counts as another holder, so the conflict can be tested
  // without starting a second program.
  NativeFileStore other(dir.path);
  const FileLocking refused = other.lock_file("scores.txt", 0.05);
  EXPECT_EQ(refused.status, FileStatus::failed);
  EXPECT_EQ(refused.reason, "another program holds the lock");
  held.lock.reset();
  // The lock lives in a temporary that is gone at the end of the statement, so nothing is still
  // held afterwards.
  EXPECT_TRUE(other.lock_file("scores.txt", 0).ok());
  // lock_name succeeds although new.txt does not exist, whereas lock_file on a missing file gives
  // not_found, as the lock_nothing row shows.
  EXPECT_TRUE(other.lock_name("new.txt", 0).ok());
}

TEST(Win32FileStore, AppendsAndLinesGoAtTheEnd) {
  TempDir dir;
  dir.put("log.txt", "one\n");
  NativeFileStore store(dir.path);
  ASSERT_TRUE(store.append_file("log.txt", "two\n").ok());
  EXPECT_EQ(dir.get("log.txt"), "one\ntwo\n");
  dir.put("tape.txt", "0 esc\n");
  // The callback's answer decides whether the old contents may go. The 6 bytes of "0 esc\n" fit
  // within the limit of 100, so it sees them all with `whole` true and agrees, and the file starts
  // again empty.
  LineFileOpening lines =
      store.open_line_file("tape.txt", 100, [](std::string_view start, bool whole) {
        return whole && start == "0 esc\n";  // a tape may be made empty
      });
  ASSERT_TRUE(lines.ok()) << lines.reason;
  ASSERT_TRUE(lines.file->add_lines("1 up\n").ok());
  ASSERT_TRUE(lines.file->add_lines("2 down\n").ok());
  // The old "0 esc" line is gone, and the second call added after the first instead of overwriting
  // it.
  EXPECT_EQ(dir.get("tape.txt"), "1 up\n2 down\n");
}

TEST(Win32FileStore, NamesAreUtf8AndOneFileIsKnownByEveryName) {
  TempDir dir;
  // The two bytes are U+00EB in UTF-8, while the folder itself is created from a wide string. The
  // store reaches that folder only if it decodes names as UTF-8; read through another code page,
  // they would name a different folder.
  const std::string folder = (dir.path / "Zo").string() + "\xc3\xab";
  std::filesystem::create_directory(std::filesystem::path(dir.path / L"Zo\u00eb"));
  // Built without a folder, so the names given to it carry the test folder's path themselves.
  NativeFileStore store;
  const std::string name = folder + "\\scores.txt";
  ASSERT_TRUE(store.replace_file(name, "in Zo\xc3\xab's folder").ok());
  EXPECT_EQ(TempDir::read(dir.path / L"Zo\u00eb" / "scores.txt"), "in Zo\xc3\xab's folder");
  EXPECT_EQ(store.read_file(name, 100).bytes, "in Zo\xc3\xab's folder");
  // The second name differs by a "." step and by letter case, which Windows ignores by default, so
  // comparing the strings would not be enough.
  EXPECT_TRUE(store.same_file(name, folder + "\\.\\SCORES.TXT"));
  EXPECT_FALSE(store.same_file(name, folder + "\\other.txt"));
}

}  // namespace
}  // namespace platform::native
