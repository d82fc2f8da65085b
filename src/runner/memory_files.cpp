/*
 * Serves files out of a map from name to bytes, in which a name is a plain key without folders or
 * path rules. Reading, appending and locking need a name that is already there, while replacing
 * creates it; a missing name comes back as a result and is not thrown.
 */
#include "runner/memory_files.h"

#include <memory>

namespace runner {
namespace {

// Nothing else writes these files, so holding the lock needs no state.
struct NoContention final : platform::FileLock {};

platform::FileResult missing() { return {platform::FileStatus::not_found, "no such file"}; }

}  // namespace

platform::FileRead MemoryFiles::read_file(std::string_view name, std::size_t limit) {
  platform::FileRead read;
  const auto file = files_.find(name);
  if (file == files_.end()) {
    static_cast<platform::FileResult&>(read) = missing();
    return read;
  }
  read.bytes = file->second.substr(0, limit);
  // A file of exactly limit bytes still counts as whole; with a limit of 4, five bytes give the
  // first four and false.
  read.whole = file->second.size() <= limit;
  return read;
}

platform::FileResult MemoryFiles::check_replaceable(std::string_view) { return {}; }

platform::FileResult MemoryFiles::replace_file(std::string_view name, std::string_view bytes) {
  files_[std::string(name)] = bytes;
  return {};
}

platform::FileResult MemoryFiles::append_file(std::string_view name, std::string_view bytes) {
  const auto file = files_.find(name);
  if (file == files_.end()) return missing();
  file->second += bytes;
  return {};
}

// The timeout goes unused, since a lock is granted at once, even while an earlier one is held.
platform::FileLocking MemoryFiles::lock_file(std::string_view name, double) {
  platform::FileLocking locking;
  if (!files_.contains(name)) {
    static_cast<platform::FileResult&>(locking) = missing();
  } else {
    locking.lock = std::make_unique<NoContention>();
  }
  return locking;
}

}  // namespace runner
