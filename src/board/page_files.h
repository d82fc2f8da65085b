// The game's browser build at /play/: a file of the folder by its name, with the type its
// ending says. Only names of letters, digits, '-', '_' and '.' in folders of the same,
// none starting with a dot, so no name reaches outside the folder or a hidden file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace board {

struct PageFile {
  std::string content_type;
  std::string bytes;
};

// `name` is the path below /play/ ("" for the folder's index.html); none when there is
// no such file or the name is none the folder serves.
std::optional<PageFile> page_file(const std::filesystem::path& folder, std::string_view name);

}  // namespace board
