// The game's files kept in memory: a replay that must touch no disk (the score board's)
// reads the title picture and the score table from here and writes its table back here.
// One store serves one replay, on one thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/files/file_store.h"

namespace platform {

class MemoryFiles final : public FileStore {
 public:
  using Files = std::map<std::string, std::string, std::less<>>;
  explicit MemoryFiles(Files files) : files_(std::move(files)) {}

  FileRead read_file(std::string_view name, std::size_t limit) override;
  FileResult check_replaceable(std::string_view name) override;
  FileResult replace_file(std::string_view name, std::string_view bytes) override;
  FileResult append_file(std::string_view name, std::string_view bytes) override;
  bool same_file(std::string_view one, std::string_view other) override { return one == other; }
  FileLocking lock_file(std::string_view name, double timeout_s) override;

  const Files& files() const { return files_; }

 private:
  Files files_;
};

}  // namespace platform
