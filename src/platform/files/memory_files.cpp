/*
 * Serves the store's calls from a map of names to contents, so a replaced or extended file is what
 * the next read returns. A name not in the map gives not_found when read, appended to or locked,
 * while replacing creates it.
 */
#include "platform/files/memory_files.h"

#include <memory>

namespace platform {
namespace {

// Nothing else writes these files, so holding the lock needs no state.
struct NoContention final : FileLock {};

FileResult missing() { return {FileStatus::not_found, "no such file"}; }

}  // namespace

FileRead MemoryFiles::read_file(std::string_view name, std::size_t limit) {
  FileRead read;
  const auto file = files_.find(name);
  if (file == files_.end()) {
    // Assigns only the FileResult base: bytes stays empty and whole stays true.
    static_cast<FileResult&>(read) = missing();
    return read;
  }
  read.bytes = file->second.substr(0, limit);
  // A 10-byte file is whole at limit 10 but not at 9.
  read.whole = file->second.size() <= limit;
  return read;
}

FileResult MemoryFiles::check_replaceable(std::string_view) { return {}; }

FileResult MemoryFiles::replace_file(std::string_view name, std::string_view bytes) {
  files_[std::string(name)] = bytes;
  return {};
}

FileResult MemoryFiles::append_file(std::string_view name, std::string_view bytes) {
  const auto file = files_.find(name);
  if (file == files_.end()) return missing();
  file->second += bytes;
  return {};
}

FileLocking MemoryFiles::lock_file(std::string_view name, double) {
  FileLocking locking;
  if (!files_.contains(name)) {
    static_cast<FileResult&>(locking) = missing();
  } else {
    locking.lock = std::make_unique<NoContention>();
  }
  return locking;
}

}  // namespace platform
