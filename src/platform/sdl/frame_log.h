// The frame log: the window writes one line per picture it shows with the times of the
// steps of showing it, for measuring the pacing and the cost of each step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform::sdl {

// One moment on two clocks: the monotonic wall clock and the CPU time of the calling
// thread, both in nanoseconds.
struct Moment {
  std::int64_t wall_ns;
  std::int64_t cpu_ns;
};
Moment moment_now();

// A line per picture, all times in ns (and lines starting with # that say how it is shown):
//   draw_wall draw_cpu drawn_wall drawn_cpu present_wall present_cpu shown_wall shown_cpu
// from the start of drawing (palette conversion and upload), its end, the start of
// presenting (after the wait for the pacing slot) and its end.
class FrameLog {
 public:
  // Null when the path is empty or cannot be written (reported on stderr).
  static std::unique_ptr<FrameLog> open(const std::string& path);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void note(const std::string& text);  // a line "# text"
  void drawing() { draw_ = moment_now(); }
  void drawn() { drawn_ = moment_now(); }
  void presenting() { present_ = moment_now(); }
  void shown();  // writes the line

 private:
  explicit FrameLog(std::FILE* file) : file_(file) {}

  std::FILE* file_;
  Moment draw_{}, drawn_{}, present_{};
};

}  // namespace platform::sdl
