// The file store on a POSIX file system, shared by the headless and the window
// platform: plain reads of regular files opened without blocking, replacement through
// a temporary file in the same folder that is synced and renamed, appends with
// O_APPEND, and flock on a lock file beside the file.
#pragma once

#include "platform/file_store.h"

namespace platform::posix {

class PosixFileStore final : public FileStore {
 public:
  FileRead read_file(std::string_view name, std::size_t limit) override;
  FileResult check_replaceable(std::string_view name) override;
  FileResult replace_file(std::string_view name, std::string_view bytes) override;
  FileResult append_file(std::string_view name, std::string_view bytes) override;
  bool same_file(std::string_view one, std::string_view other) override;
  FileLocking lock_file(std::string_view name, double timeout_s) override;
};

}  // namespace platform::posix
