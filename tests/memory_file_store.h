// A file store in memory, for the devices' file rules: files are a map from name to
// bytes, and a test can make any kind of call fail to see what the devices make of it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_store.h"

class MemoryFileStore final : public platform::FileStore {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::map<std::string, platform::FileStatus, std::less<>> kinds;  // names that are no files
  // Set: every call of that kind fails so.
  std::optional<platform::FileResult> replace_failure, append_failure;
  bool lock_refused = false;
  int locks_held = 0;
  int replacements = 0;

  platform::FileRead read_file(std::string_view name, std::size_t limit) override {
    platform::FileRead read;
    if (const auto status = refused(name)) {
      read.status = *status;
      return read;
    }
    const std::string& bytes = files.find(name)->second;
    read.bytes = bytes.substr(0, limit);
    read.whole = bytes.size() <= limit;
    return read;
  }
  platform::FileResult check_replaceable(std::string_view name) override {
    if (const auto kind = kinds.find(name); kind != kinds.end()) return {kind->second, "no"};
    return {};
  }
  platform::FileResult replace_file(std::string_view name, std::string_view bytes) override {
    if (replace_failure) return *replace_failure;
    if (const auto kind = kinds.find(name); kind != kinds.end()) return {kind->second, "no"};
    ++replacements;
    files[std::string(name)] = bytes;
    return {};
  }
  platform::FileResult append_file(std::string_view name, std::string_view bytes) override {
    if (append_failure) return *append_failure;
    if (const auto status = refused(name)) return {*status, "no"};
    files.find(name)->second += bytes;
    return {};
  }
  bool same_file(std::string_view one, std::string_view other) override { return one == other; }
  platform::FileLocking lock_file(std::string_view name, double) override {
    platform::FileLocking locking;
    if (lock_refused) {
      locking.status = platform::FileStatus::failed;
    } else if (const auto status = refused(name)) {
      locking.status = *status;
    } else {
      locking.lock = std::make_unique<Lock>(locks_held);
    }
    return locking;
  }

 private:
  struct Lock final : platform::FileLock {
    explicit Lock(int& held) : held_(held) { ++held_; }
    ~Lock() override { --held_; }
    int& held_;
  };
  std::optional<platform::FileStatus> refused(std::string_view name) const {
    if (const auto kind = kinds.find(name); kind != kinds.end()) return kind->second;
    if (!files.contains(name)) return platform::FileStatus::not_found;
    return std::nullopt;
  }
};
