/*
 * Loads two files from the share folder into a map keyed by bare file name, not by path. The first
 * that cannot be read ends the load, so the caller gets both or none.
 */
#include "board/default_files.h"

#include "front/high_scores.h"
#include "front/picture_file.h"
#include "platform/native/native_file_store.h"

namespace board {
namespace {

constexpr std::size_t max_default_file_bytes = 1 << 20;

}  // namespace

std::optional<platform::MemoryFiles::Files> default_files(const std::filesystem::path& share,
                                                          std::string& problem) {
  platform::native::NativeFileStore store;
  platform::MemoryFiles::Files files;
  for (const char* name : {front::picture_file_name, front::score_file_name}) {
    const std::string path = (share / name).string();
    platform::FileRead read = store.read_file(path, max_default_file_bytes);
    // A read may succeed without being whole; that is refused too, and the message then ends at
    // the path.
    if (!read.ok() || !read.whole) {
      problem = "cannot read the game's default " + path + (read.ok() ? "" : ": " + read.reason);
      return std::nullopt;
    }
    files[name] = std::move(read.bytes);
  }
  return files;
}

}  // namespace board
