#include "submit/tape_queue.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "platform/native/native_file_store.h"
#include "platform/tapes/tape.h"

namespace submit {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view tape_suffix = ".tape";

}  // namespace

std::vector<std::string> TapeQueue::sessions() const {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string file = entry->path().filename().string();
    if (file.starts_with('.') || !file.ends_with(tape_suffix) || file.size() == tape_suffix.size())
      continue;
    if (!entry->is_regular_file(error)) continue;
    names.push_back(file.substr(0, file.size() - tape_suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TapeQueue::put(const std::string& session, std::string_view tape) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) throw std::runtime_error("cannot make " + folder_.string() + ": " + error.message());
  platform::native::NativeFileStore files;
  const platform::FileResult written = files.replace_file(file_of(session).string(), tape);
  if (!written.ok()) {
    throw std::runtime_error("cannot write " + file_of(session).string() + ": " + written.reason);
  }
  std::vector<std::string> waiting = sessions();
  std::vector<std::string> dropped;
  for (const std::string& name : waiting) {
    if (waiting.size() - dropped.size() <= max_tapes_) break;
    if (name == session) continue;
    remove(name);
    dropped.push_back(name);
  }
  return dropped;
}

std::optional<std::string> TapeQueue::tape_of(const std::string& session,
                                              std::string& problem) const {
  platform::native::NativeFileStore files;
  const platform::FileRead read =
      files.read_file(file_of(session).string(), platform::max_tape_bytes);
  if (read.status == platform::FileStatus::not_found) return std::nullopt;
  if (!read.ok()) {
    problem = "cannot read " + file_of(session).string() + ": " + read.reason;
    return std::nullopt;
  }
  if (!read.whole) {
    problem = file_of(session).string() + " is larger than any tape";
    return std::nullopt;
  }
  return read.bytes;
}

void TapeQueue::remove(const std::string& session) {
  std::error_code error;
  fs::remove(file_of(session), error);
}

void TapeQueue::clean_up() const {
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code error;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string file = entry->path().filename().string();
    std::error_code ignored;
    if (file.starts_with('.') && entry->is_regular_file(ignored) &&
        entry->last_write_time(ignored) < old) {
      fs::remove(entry->path(), ignored);
    }
  }
}

fs::path TapeQueue::file_of(const std::string& session) const {
  return folder_ / (session + std::string(tape_suffix));
}

std::string new_session_name() {
  // The UTC date and time from the calendar of <chrono>, the same on every system.
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto today = floor<days>(now);
  const year_month_day date{today};
  const hh_mm_ss time{now - today};
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()));
  return std::string(stamp) + "-" + std::to_string(::getpid());
}

}  // namespace submit
