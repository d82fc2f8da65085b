// A whole file replaced in one step: the new text goes to a temporary file beside it,
// which is flushed and renamed over it, so a crash leaves the old or the new file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace settings {

// Makes the file's folder if needed; an empty result, or what went wrong.
std::string replace_file(const std::filesystem::path& path, std::string_view text);

}  // namespace settings
