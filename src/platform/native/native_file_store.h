// The file store on a POSIX file system, shared by the headless and the window
// platform: plain reads of regular files opened without blocking, replacement through
// a temporary file in the same folder that is synced and renamed, appends with
// O_APPEND that add whole lines or nothing, and flock on a lock file beside the file.
// Relative names are taken from the store's folder, so that a program reaches the game's
// files without changing its working folder.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files/file_store.h"

namespace platform::native {

class NativeFileStore final : public FileStore {
 public:
  // `folder` empty: names as they are given (relative ones from the working folder).
  explicit NativeFileStore(const std::filesystem::path& folder = {});

  FileRead read_file(std::string_view name, std::size_t limit) override;
  FileResult check_replaceable(std::string_view name) override;
  FileResult replace_file(std::string_view name, std::string_view bytes) override;
  FileResult append_file(std::string_view name, std::string_view bytes) override;
  bool same_file(std::string_view one, std::string_view other) override;
  FileLocking lock_file(std::string_view name, double timeout_s) override;
  FileLocking lock_name(std::string_view name, double timeout_s) override;
  FileResult replace_own_file(std::string_view name, std::string_view bytes) override;
  LineFileOpening open_line_file(std::string_view name, std::size_t limit,
                                 const ReplaceableContents& replaceable) override;

  // Where a name leads: the store's folder joined with a relative name.
  std::string path_of(std::string_view name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace platform::native
