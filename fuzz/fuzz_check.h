// What the fuzz targets share: a property check that stops the run with a message, and a
// scratch directory to work in.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace fuzz {

// A broken property is a finding: libFuzzer saves the input that broke it.
inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

// Where scratch directories go: $TMPDIR if it is set, else the memory file system where
// there is one. The file service syncs every file it replaces, which costs nothing there
// and milliseconds on a disk.
inline std::filesystem::path scratch_base() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir) return tmpdir;
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// A fresh directory for the whole run, removed at exit.
class ScratchDir {
 public:
  ScratchDir() {
    const std::filesystem::path base = scratch_base();
    std::string pattern = (base / "trench-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The scratch directory as the current one while one input runs: the game's files have
// fixed names in the current directory, and libFuzzer reads and writes its corpus by the
// paths it was given, relative to the directory it was started in.
class WorkIn {
 public:
  explicit WorkIn(const ScratchDir& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~WorkIn() { std::filesystem::current_path(previous_); }
  WorkIn(const WorkIn&) = delete;
  WorkIn& operator=(const WorkIn&) = delete;

 private:
  std::filesystem::path previous_;
};

inline void write_file(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzz
