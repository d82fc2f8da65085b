// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/native/folders.h"

// Owns its folder: the destructor deletes it, so copying is disabled to keep two objects from
// removing the same one.
struct TempDir {
  TempDir() {
    path = platform::native::make_temporary_folder("trench-test-");
    // An ASSERT macro returns from its function and cannot be used in a constructor, so the
    // failure is only recorded.
    if (path.empty()) ADD_FAILURE() << "no temporary folder";
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const char* name) const { return (path / name).string(); }
  void put(const char* name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  std::string get(const char* name) const { return read(path / name); }
  // Binary mode keeps line endings unchanged. A file that cannot be opened reads as empty.
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Counts files and folders directly inside, not those deeper down.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
  }

  std::filesystem::path path;
};
