// The files of the outside world, as the platform keeps them: a whole file read,
// a whole file replaced at once, bytes added at the end of a file, and a lock that
// makes one program at a time the writer of a file. Names are relative to the current
// folder (or absolute). The devices give these their meaning (file modes, errors);
// a store only moves the bytes. Every call comes from the game's thread and returns
// without waiting on anything but the disk (and lock_file, up to its timeout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class FileStatus : std::uint8_t {
  ok,
  not_found,   // no such file, or no such folder on its path
  not_a_file,  // a folder, FIFO, socket or device (the null device counts as a file)
  failed,      // anything else the system refused (permission, a full disk, ...)
};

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
};

}  // namespace platform
