// The game's installed title picture and score table, which every replay starts from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/memory_files.h"

namespace board {

// Read from the share folder; none, with the problem in one line, when one is missing.
std::optional<platform::MemoryFiles::Files> default_files(const std::filesystem::path& share,
                                                          std::string& problem);

}  // namespace board
