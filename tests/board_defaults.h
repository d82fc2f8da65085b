// The installed title picture and score table that the board's replays start from, as
// the build folder holds them.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/memory_files.h"

inline platform::MemoryFiles::Files board_defaults() {
  platform::MemoryFiles::Files files;
  for (const char* name : {"ql.pic", "scores.txt"}) {
    std::ifstream in(std::string(TRENCH_BUILD_SHARE) + "/" + name, std::ios::binary);
    files[name] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}
