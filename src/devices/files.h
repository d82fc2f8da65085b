// Sequential text files by file number: whole-file input read item by item,
// and output that replaces its target atomically when the files are closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace devices {

enum class FileMode : std::uint8_t { input, output };

// Failures, all through fail():
//   input of a missing file                          "File not found" (nothing is created)
//   reading past the end (or past a byte 26)         "Input past end of file"
//   a number item beyond the single range            "Overflow"
//   writing to an input file, reading an output file,
//   a file number that is not open or already open,
//   and every other failure of the file system
//   (permission, full disk, a file above the cap)    "Bad file mode"
class Files {
 public:
  static constexpr int max_file_number = 15;
  static constexpr std::size_t max_input_bytes = 4 * 1024 * 1024;  // files are small

  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  // Output that was never closed is abandoned: its target keeps its old contents.
  ~Files();

  // Names are relative to the current directory (or absolute).
  // Output writes to a temporary file beside the target; input reads the whole file now.
  void open_file(std::string_view name, FileMode mode, int number);
  // Writes out and closes every open file: an output file is flushed, synced and
  // renamed over its target. Every file is closed even if one of them fails.
  void close_all_files();

  // The text's bytes unchanged, or the number text; a line end is CR LF; no wrapping.
  void print_text(int number, std::string_view text, bool line_end);
  void print_number(int number, float value, bool line_end);

  float read_number_item(int number);
  std::string read_text_item(int number);

  bool is_open(int number) const { return open_.contains(number); }

 private:
  struct OpenFile {
    FileMode mode;
    std::string target;        // output: the file replaced at close (symbolic links resolved)
    std::string temporary;     // output: the file written until close
    int descriptor = -1;       // output: the temporary file, open for writing
    std::string bytes;         // input: the contents up to any byte 26; output: what is written
    std::size_t position = 0;  // input: the next byte to read
  };
  OpenFile& file(int number, FileMode mode, std::string_view operation);
  static void open_input(OpenFile& file, std::string_view name);
  static void open_output(OpenFile& file, std::string_view name);
  static bool commit(OpenFile& file);  // false on any failure; the temporary file is gone

  std::map<int, OpenFile> open_;
};

}  // namespace devices
