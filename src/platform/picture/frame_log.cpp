/*
 * Gathers the times and keys of one picture in members and appends them to a file as one text
 * line. open() decides whether a path may be used; after that page(), read(), stroke() and the
 * time stamps only set members, and shown() formats them and passes the line to add(). The stamps
 * have to be taken before shown(), which otherwise writes those of an earlier picture.
 */
#include "platform/picture/frame_log.h"

#include <time.h>

#include <cstdio>

#include "platform/picture/page_digest.h"

namespace platform {

namespace {

// The first line of every log: the one a new log may be written over.
constexpr std::string_view first_note = "# renderer ";

// A log is replaceable later only if its first line starts with first_note, so that note has to be
// written before any other line.
bool may_log_over(std::string_view bytes, bool) {
  return bytes.empty() || bytes.starts_with(first_note);
}

std::int64_t ns_of(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

Moment moment_now() { return {ns_of(CLOCK_MONOTONIC), ns_of(CLOCK_THREAD_CPUTIME_ID)}; }

std::unique_ptr<FrameLog> FrameLog::open(const std::string& path, FileStore& files,
                                         std::span<const std::string_view> game_files) {
  if (path.empty()) return nullptr;
  std::string refused;
  // Names are compared before the file is opened, because an empty game file or lock would pass
  // may_log_over.
  for (const std::string_view game_file : game_files) {
    if (files.same_file(path, game_file) ||
        files.same_file(path, std::string(game_file) + std::string(lock_file_suffix))) {
      refused = "it is the game's " + std::string(game_file);
    }
  }
  if (refused.empty()) {
    LineFileOpening opened = files.open_line_file(path, first_note.size(), may_log_over);
    if (opened.ok()) return std::unique_ptr<FrameLog>(new FrameLog(path, std::move(opened.file)));
    refused = opened.status == FileStatus::other_contents
                  ? "it holds something other than a frame log"
              : opened.status == FileStatus::not_a_file
                  ? "it is " + (opened.reason.empty() ? "not a regular file" : opened.reason)
                  : opened.reason;
  }
  std::fprintf(stderr, "trench: cannot write the frame log %s: %s\n", path.c_str(),
               refused.c_str());
  return nullptr;
}

void FrameLog::add(const std::string& line) {
  if (!file_) return;
  // Dropping the file makes later calls return at the top, so a full disk is reported once and not
  // for each picture.
  if (const FileResult added = file_->add_lines(line); !added.ok()) {
    std::fprintf(stderr, "trench: the frame log %s stopped: %s\n", path_.c_str(),
                 added.reason.c_str());
    file_.reset();
  }
}

void FrameLog::note(const std::string& text) { add("# " + text + "\n"); }

void FrameLog::page(std::string_view kind, std::span<const std::uint8_t> pixels) {
  kind_ = kind;
  page_ = pixels;
}

// A second read before shown() replaces the first, strokes included.
void FrameLog::read(std::uint64_t number) {
  read_ = true;
  read_number_ = number;
  read_at_ = moment_now();
  strokes_.clear();
}

void FrameLog::stroke(std::string_view bytes) {
  if (!strokes_.empty()) strokes_ += ',';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) strokes_ += ':';
    // Without the cast a byte such as 0xE0 could print as -32 instead of 224.
    strokes_ += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
}

void FrameLog::shown() {
  // Taken first, so that formatting and the digest do not count as presenting time.
  const Moment shown = moment_now();
  char times[256];
  std::snprintf(times, sizeof times, "%lld %lld %lld %lld %lld %lld %lld %lld ",
                static_cast<long long>(draw_.wall_ns), static_cast<long long>(draw_.cpu_ns),
                static_cast<long long>(drawn_.wall_ns), static_cast<long long>(drawn_.cpu_ns),
                static_cast<long long>(present_.wall_ns), static_cast<long long>(present_.cpu_ns),
                static_cast<long long>(shown.wall_ns), static_cast<long long>(shown.cpu_ns));
  char digest[16];
  std::snprintf(digest, sizeof digest, " %08x", static_cast<unsigned>(page_digest(page_)));
  std::string line = times + std::string(kind_) + digest;
  if (read_) {
    char read[96];
    std::snprintf(
        read, sizeof read, " %llu %lld %lld ", static_cast<unsigned long long>(read_number_),
        static_cast<long long>(read_at_.wall_ns), static_cast<long long>(read_at_.cpu_ns));
    line += read + (strokes_.empty() ? std::string("-") : strokes_) + "\n";
  } else {
    line += " - - - -\n";
  }
  // The next picture gets dashes unless another read comes before it.
  read_ = false;
  add(line);
}

}  // namespace platform
