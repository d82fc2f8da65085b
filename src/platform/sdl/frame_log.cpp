/*
 * Builds one text line per shown picture from moments gathered along the way, each pairing wall
 * time with the calling thread's CPU time. The kind, pixels and last input read are kept until
 * shown() writes them out together with the stored drawing times. CPU times compare only when all
 * steps run on one thread.
 */
#include "platform/sdl/frame_log.h"

#include <time.h>

#include "platform/sdl/page_digest.h"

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

// The file is never null here, as open() makes a log only once fopen has succeeded.
FrameLog::~FrameLog() { std::fclose(file_); }

void FrameLog::note(const std::string& text) { std::fprintf(file_, "# %s\n", text.c_str()); }

void FrameLog::page(std::string_view kind, std::span<const std::uint8_t> pixels) {
  kind_ = kind;
  page_ = pixels;
}

// Starts a fresh list of strokes; a second read before the next picture replaces the first.
void FrameLog::read(std::uint64_t number) {
  read_ = true;
  read_number_ = number;
  read_at_ = moment_now();
  strokes_.clear();
}

// Strokes are parted by commas and their bytes by colons: "a" and then the bytes 0, 72 give
// "97,0:72".
void FrameLog::stroke(std::string_view bytes) {
  if (!strokes_.empty()) strokes_ += ',';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) strokes_ += ':';
    strokes_ += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
}

void FrameLog::shown() {
  // Taken first, so that the digest and the writing don't count towards presenting.
  const Moment shown = moment_now();
  std::fprintf(file_, "%lld %lld %lld %lld %lld %lld %lld %lld %.*s %08x",
               static_cast<long long>(draw_.wall_ns), static_cast<long long>(draw_.cpu_ns),
               static_cast<long long>(drawn_.wall_ns), static_cast<long long>(drawn_.cpu_ns),
               static_cast<long long>(present_.wall_ns), static_cast<long long>(present_.cpu_ns),
               static_cast<long long>(shown.wall_ns), static_cast<long long>(shown.cpu_ns),
               static_cast<int>(kind_.size()), kind_.data(), static_cast<unsigned>(page_digest(page_)));
  if (read_) {
    std::fprintf(file_, " %llu %lld %lld %s\n", static_cast<unsigned long long>(read_number_),
                 static_cast<long long>(read_at_.wall_ns), static_cast<long long>(read_at_.cpu_ns),
                 strokes_.empty() ? "-" : strokes_.c_str());
  } else {
    // Four dashes stand for the read's four fields, keeping the columns equal.
    std::fputs(" - - - -\n", file_);
  }
  read_ = false;
}

}  // namespace platform::sdl
