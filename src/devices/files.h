// Sequential text files by file number: whole-file input read item by item, and output
// kept in memory that replaces its target at once when it is committed or the files are
// closed. The bytes go to and from the platform's file store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_store.h"

namespace devices {

enum class FileMode : std::uint8_t { input, output };

// Failures, all through fail():
//   input of a missing file                          "File not found" (nothing is created)
//   reading past the end (or past a byte 26)         "Input past end of file"
//   a number item beyond the single range            "Overflow"
//   writing to an input file, reading an output file,
//   a file number that is not open or already open,
//   a name that is no regular file (a folder, FIFO, device),
//   a lock not got in time,
//   and every other failure of the file system
//   (permission, full disk, a file above the cap)    "Bad file mode"
class Files {
 public:
  static constexpr int max_file_number = 15;
  // Files are small. Input above the cap is refused, and so is output that would grow
  // beyond it, so that whatever is written reads back.
  static constexpr std::size_t max_file_bytes = 4 * 1024 * 1024;
  static constexpr double lock_timeout_s = 2;  // another game's rewrite takes milliseconds

  // Makes this program the only writer of a file while it lives (see lock_file).
  class Lock {
   public:
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    // Output to the file that was never committed is dropped first: unfinished
    // contents (a break in mid-write) never reach the file, and nothing is written
    // to it once the lock is gone.
    ~Lock();

   private:
    friend class Files;
    Lock(Files& files, std::string name, std::unique_ptr<platform::FileLock> held)
        : files_(files), name_(std::move(name)), held_(std::move(held)) {}
    Files& files_;
    std::string name_;
    std::unique_ptr<platform::FileLock> held_;
  };

  explicit Files(platform::FileStore& store) : store_(store) {}
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Names are relative to the current directory (or absolute). Input reads the whole
  // file now; output checks that the target can be replaced and writes nothing yet.
  void open_file(std::string_view name, FileMode mode, int number);
  // Writes out and closes every open file: an output file replaces its target at once
  // (unless nothing was printed to it since it was committed). Every file is closed
  // even if one of them fails. Output that is never closed is abandoned: its target
  // keeps its old contents.
  void close_all_files();

  // Replaces an output file's target with what was printed, at once and durably. The
  // file stays open; closing it later writes nothing unless more is printed.
  void commit_file(int number);

  // The lock that makes one game at a time the writer of `name`: held from reading the
  // file to committing its new contents, so that two games' rewrites follow each other.
  // Waits for another holder up to lock_timeout_s.
  [[nodiscard]] Lock lock_file(std::string_view name);

  // The text's bytes unchanged, or the number text; a line end is CR LF; no wrapping.
  void print_text(int number, std::string_view text, bool line_end);
  void print_number(int number, float value, bool line_end);

  float read_number_item(int number);
  std::string read_text_item(int number);

  bool is_open(int number) const { return open_.contains(number); }

  // A binary file's first `limit` bytes (all of it if shorter), outside the numbered
  // files: "File not found" or "Bad file mode" as for input, reported in `where`.
  std::string read_bytes(std::string_view name, std::size_t limit, std::string_view where);

 private:
  struct OpenFile {
    FileMode mode;
    std::string name;
    std::string bytes;         // input: the contents up to any byte 26; output: what is written
    std::size_t position = 0;  // input: the next byte to read
    bool pending = false;      // output: what is written has not yet replaced the target
  };
  OpenFile& file(int number, FileMode mode, std::string_view operation);
  static void add(OpenFile& file, std::string_view bytes, std::string_view operation);
  void drop_pending_output(std::string_view name);

  platform::FileStore& store_;
  std::map<int, OpenFile> open_;
};

}  // namespace devices
