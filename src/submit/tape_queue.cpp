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
// The queue's lock is "queue.lock" in the folder: no entry of the queue (not a ".tape").
constexpr std::string_view lock_name = "queue";
constexpr double lock_timeout_s = 2;  // another game holds it for one file's write at most

// What a name is, a symbolic link not followed.
fs::file_type type_of(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  return error && status.type() != fs::file_type::not_found ? fs::file_type::unknown
                                                            : status.type();
}

// Whether the folder is there as a folder of its own; throws when it is something else
// (a symbolic link is not followed: it could lead anywhere).
bool folder_exists(const fs::path& folder) {
  switch (type_of(folder)) {
    case fs::file_type::not_found:
      return false;
    case fs::file_type::directory:
      return true;
    case fs::file_type::symlink:
      throw std::runtime_error(folder.string() + " is a symbolic link, which is not followed");
    default:
      throw std::runtime_error(folder.string() + " is not a folder");
  }
}

void make_folder(const fs::path& folder) {
  if (folder_exists(folder)) return;
  std::error_code error;
  fs::create_directory(folder, error);
  if (error) throw std::runtime_error("cannot make " + folder.string() + ": " + error.message());
  folder_exists(folder);  // made meanwhile by another game: as long as it is a folder
}

platform::FileLocking lock_queue(const fs::path& folder) {
  platform::native::NativeFileStore files(folder);
  return files.lock_name(lock_name, lock_timeout_s);
}

// A waiting file's bytes; a symbolic link is not followed.
platform::FileRead read_entry(const fs::path& file) {
  platform::FileRead read;
  const fs::file_type type = type_of(file);
  if (type == fs::file_type::not_found) {
    read.status = platform::FileStatus::not_found;
  } else if (type == fs::file_type::symlink) {
    read.status = platform::FileStatus::not_a_file;
    read.reason = "a symbolic link, which is not followed";
  } else if (type != fs::file_type::regular) {
    read.status = platform::FileStatus::not_a_file;
    read.reason = "not a regular file";
  } else {
    platform::native::NativeFileStore files;
    read = files.read_file(file.string(), platform::max_tape_bytes);
  }
  return read;
}

}  // namespace

std::vector<std::string> TapeQueue::sessions() const {
  std::vector<std::string> names;
  try {
    if (!folder_exists(folder_)) return names;
  } catch (const std::runtime_error&) {
    return names;
  }
  std::error_code error;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string file = entry->path().filename().string();
    if (file.starts_with('.') || !file.ends_with(tape_suffix) || file.size() == tape_suffix.size())
      continue;
    if (type_of(entry->path()) != fs::file_type::regular) continue;
    names.push_back(file.substr(0, file.size() - tape_suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TapeQueue::put(const std::string& session, std::string_view tape) {
  make_folder(folder_);
  const platform::FileLocking lock = lock_queue(folder_);
  if (!lock.ok()) throw std::runtime_error("cannot lock " + folder_.string() + ": " + lock.reason);
  platform::native::NativeFileStore files;
  const platform::FileResult written = files.replace_own_file(file_of(session).string(), tape);
  if (!written.ok()) {
    throw std::runtime_error("cannot write " + file_of(session).string() + ": " + written.reason);
  }
  std::vector<std::string> waiting = sessions();
  std::vector<std::string> dropped;
  for (const std::string& name : waiting) {
    if (waiting.size() - dropped.size() <= max_tapes_) break;
    if (name == session) continue;
    std::error_code ignored;
    fs::remove(file_of(name), ignored);
    dropped.push_back(name);
  }
  return dropped;
}

std::optional<std::string> TapeQueue::tape_of(const std::string& session,
                                              std::string& problem) const {
  const std::string file = file_of(session).string();
  platform::FileRead read = read_entry(file);
  if (read.status == platform::FileStatus::not_found) return std::nullopt;
  const std::string not_sent = "; it is not sent";
  if (!read.ok()) {
    problem = "cannot read " + file + ": " + read.reason + not_sent;
    return std::nullopt;
  }
  try {
    platform::tape_of_file(read, file);
  } catch (const platform::TapeError& error) {
    problem = error.what() + not_sent;
    return std::nullopt;
  }
  return std::move(read.bytes);
}

void TapeQueue::remove_sent(const std::string& session, std::string_view sent) {
  const platform::FileLocking lock = lock_queue(folder_);
  if (!lock.ok()) return;  // it stays, and is sent again: the board knows it then
  // Under the lock no other game replaces it: it is the tape sent, or a newer one.
  const platform::FileRead now = read_entry(file_of(session));
  if (now.ok() && now.whole && now.bytes == sent) {
    std::error_code ignored;
    fs::remove(file_of(session), ignored);
  }
}

void TapeQueue::clean_up() const {
  try {
    if (!folder_exists(folder_)) return;
  } catch (const std::runtime_error&) {
    return;
  }
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code error;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string file = entry->path().filename().string();
    std::error_code ignored;
    if (file.starts_with('.') && type_of(entry->path()) == fs::file_type::regular &&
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
