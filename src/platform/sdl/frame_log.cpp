#include "platform/sdl/frame_log.h"

#include <time.h>


namespace platform::sdl {

namespace {
std::int64_t ns_of(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

Moment moment_now() { return {ns_of(CLOCK_MONOTONIC), ns_of(CLOCK_THREAD_CPUTIME_ID)}; }

std::unique_ptr<FrameLog> FrameLog::open(const std::string& path) {
  if (path.empty()) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    std::fprintf(stderr, "trench: cannot write the frame log %s\n", path.c_str());
    return nullptr;
  }
  return std::unique_ptr<FrameLog>(new FrameLog(file));
}

FrameLog::~FrameLog() { std::fclose(file_); }

void FrameLog::note(const std::string& text) { std::fprintf(file_, "# %s\n", text.c_str()); }

void FrameLog::shown() {
  const Moment shown = moment_now();
  std::fprintf(file_, "%lld %lld %lld %lld %lld %lld %lld %lld\n",
               static_cast<long long>(draw_.wall_ns), static_cast<long long>(draw_.cpu_ns),
               static_cast<long long>(drawn_.wall_ns), static_cast<long long>(drawn_.cpu_ns),
               static_cast<long long>(present_.wall_ns), static_cast<long long>(present_.cpu_ns),
               static_cast<long long>(shown.wall_ns), static_cast<long long>(shown.cpu_ns));
}

}  // namespace platform::sdl
