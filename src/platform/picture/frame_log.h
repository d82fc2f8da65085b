// The frame log: the window writes one line per picture it shows with the times of the
// steps of showing it, for measuring the pacing and the cost of each step, and what the
// picture shows and follows, for measuring how soon a key reaches the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_store.h"

namespace platform {

// One moment on two clocks: the monotonic wall clock and the CPU time of the calling
// thread, both in nanoseconds.
struct Moment {
  std::int64_t wall_ns;
  std::int64_t cpu_ns;
};
Moment moment_now();

// A line per picture (and lines starting with # that say how it is shown):
//   draw_wall draw_cpu drawn_wall drawn_cpu present_wall present_cpu shown_wall shown_cpu
//   kind digest read read_wall read_cpu strokes
// The times, in ns, are of the start of drawing (palette conversion and upload), its end,
// the start of presenting (after the wait for the pacing slot) and its end. kind is why
// the picture is shown (frame, scroll, now); digest the page's page_digest in hex. read
// is the number of the key read that came last before the picture, read_wall and read_cpu
// its moment (after the wait for it), strokes what that read took: key strings joined by commas,
// each as its bytes in decimal joined by colons ("0:77,97" is Right and a); "-" stands for none.
class FrameLog {
 public:
  // Null when the path is empty or cannot be used (reported on stderr): a log is made new,
  // or takes the place of an empty file or an earlier log, never of one of `game_files`
  // (or their locks), a link, a FIFO or a device, or a file that holds anything else.
  static std::unique_ptr<FrameLog> open(const std::string& path, FileStore& files,
                                        std::span<const std::string_view> game_files);
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void note(const std::string& text);  // a line "# text"
  // The page about to be shown; it must stay as it is until shown() (whose line gets its
  // digest, worked out after the picture is out so as not to hold it up).
  void page(std::string_view kind, std::span<const std::uint8_t> pixels);
  void read(std::uint64_t number);      // a key read, now
  void stroke(std::string_view bytes);  // taken by the last read
  void drawing() { draw_ = moment_now(); }
  void drawn() { drawn_ = moment_now(); }
  void presenting() { present_ = moment_now(); }
  void shown();  // writes the line

 private:
  FrameLog(std::string path, std::unique_ptr<LineFile> file)
      : path_(std::move(path)), file_(std::move(file)) {}
  void add(const std::string& line);  // a whole line; the first failure ends the log

  std::string path_;
  std::unique_ptr<LineFile> file_;  // null once a write failed
  Moment draw_{}, drawn_{}, present_{};
  std::string_view kind_ = "now";
  std::span<const std::uint8_t> page_;
  bool read_ = false;  // a read since the last picture
  std::uint64_t read_number_ = 0;
  Moment read_at_{};
  std::string strokes_;
};

}  // namespace platform
