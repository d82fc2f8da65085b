// The files of the outside world, as the platform keeps them: a whole file read,
// a whole file replaced at once, bytes added at the end of a file, and a lock that
// makes one program at a time the writer of a file, and files a program writes for itself
// line by line. Names are relative to the store's folder (or absolute). The devices give
// these their meaning (file modes, errors);
// a store only moves the bytes. Every call comes from the game's thread and returns
// without waiting on anything but the disk (and lock_file, up to its timeout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class FileStatus : std::uint8_t {
  ok,
  not_found,       // no such file, or no such folder on its path
  not_a_file,      // a folder, FIFO, socket or device (the null device counts as a file)
  failed,          // anything else the system refused (permission, a full disk, ...)
  other_contents,  // an existing file that holds what the caller may not replace
};

// The lock of a file NAME is kept in NAME + this, beside it.
constexpr std::string_view lock_file_suffix = ".lock";
// The reason of a lock not got in time because another program holds it.
constexpr std::string_view lock_held_reason = "another program holds the lock";

struct FileResult {
  FileStatus status = FileStatus::ok;
  std::string reason;  // the system's own words for a failure, for the console
  bool ok() const { return status == FileStatus::ok; }
};

struct FileRead : FileResult {
  std::string bytes;  // the file's first bytes, at most the limit asked for
  bool whole = true;  // false: the file goes on beyond the limit
};

// Held while it lives; destroying it lets the next writer in.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

struct FileLocking : FileResult {
  std::unique_ptr<FileLock> lock;  // set when the lock is held
};

// A file that is only ever added to in whole lines, so that it reads whole at any moment.
class LineFile {
 public:
  virtual ~LineFile() = default;
  // Adds all of `lines` at the end, or none of them when the system takes only a part (a
  // full disk): what was added by then is taken back.
  virtual FileResult add_lines(std::string_view lines) = 0;
};

struct LineFileOpening : FileResult {
  std::unique_ptr<LineFile> file;  // set when the file is open
};

// Whether an existing file may be emptied to make way for a line file: given its first
// bytes (at most the limit asked for) and whether they are all of it.
using ReplaceableContents = std::function<bool(std::string_view first_bytes, bool whole)>;

class FileStore {
 public:
  virtual ~FileStore() = default;

  // Reads at most `limit` bytes from the start of a regular file (or the null device).
  // Anything else is not_a_file, found without opening it in a way that could block.
  virtual FileRead read_file(std::string_view name, std::size_t limit) = 0;

  // Whether replace_file could replace `name` now: its folder exists and the name is
  // free or a regular file that may be written.
  virtual FileResult check_replaceable(std::string_view name) = 0;

  // Makes `bytes` the whole contents of `name` at once and durably: a crash at any
  // moment leaves the old contents or the new ones, never a mix. An existing file
  // keeps its permissions; a symbolic link stays and its destination is replaced.
  virtual FileResult replace_file(std::string_view name, std::string_view bytes) = 0;

  // Adds `bytes` at the end of an existing regular file, in one write as far as the
  // system allows, so that a file read at any moment ends at a whole addition.
  virtual FileResult append_file(std::string_view name, std::string_view bytes) = 0;

  // Whether two names are one file (a link and its destination, say); two names of
  // which one does not exist are one file when they would name the same place.
  virtual bool same_file(std::string_view one, std::string_view other) = 0;

  // The exclusive lock of an existing file `name` (kept in a lock file beside it),
  // waiting at most `timeout_s` for another program to let it go. Once held, whatever
  // an earlier replace_file of `name` left behind when it was killed midway is removed,
  // so the holder should be the only one to replace `name`. Not found or not a file when
  // `name` is no regular file (no lock file is made); failed when the lock file cannot
  // be made or the lock was not got in time.
  virtual FileLocking lock_file(std::string_view name, double timeout_s) = 0;

  // The same lock for a name that need not exist yet (its folder must): for a file that
  // the holder may be the first to write.
  virtual FileLocking lock_name(std::string_view name, double timeout_s) {
    return lock_file(name, timeout_s);
  }

  // A file the program writes for itself (its settings): replaced as replace_file does,
  // but a symbolic link is not followed: it is refused (not_a_file) and stays.
  virtual FileResult replace_own_file(std::string_view name, std::string_view bytes) {
    return replace_file(name, bytes);
  }

  // A file the program writes for itself line by line (a tape, a log), made empty: a new
  // file, or an existing regular file whose first `limit` bytes `replaceable` accepts
  // (other_contents when it does not). A symbolic link, FIFO, device or folder is refused
  // at once (not_a_file), without opening it in a way that could block or follow it.
  virtual LineFileOpening open_line_file(std::string_view name, std::size_t limit,
                                         const ReplaceableContents& replaceable);
};

}  // namespace platform
