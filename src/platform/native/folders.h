// Folders of the operating system: made with their parents, and checked to be folders a
// program can keep its files in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/files/file_store.h"

namespace platform::native {

// Makes `folder` and the folders above it that are missing. ok once it is a folder (a
// link to one counts) that may be written; not_a_file when it or a folder on its path is
// a file; failed for the rest (permission, a read-only disk), with the system's words.
FileResult make_folder(const std::filesystem::path& folder);

// The folder the program was started in.
std::filesystem::path working_folder();

// The value of an environment variable; null when it is unset.
using Environment = std::function<const char*(const char* name)>;

// Where this user's programs keep their settings and their data. POSIX: $XDG_CONFIG_HOME
// and $XDG_DATA_HOME when they hold absolute paths, else ~/.config and ~/.local/share.
// Windows: %APPDATA% and %LOCALAPPDATA% when they hold absolute paths, else the roaming
// and the local application data Known Folders.
enum class UserFolder : std::uint8_t { settings, data };
std::filesystem::path user_folder(UserFolder which, const Environment& environment);
// A place in that folder as a user of the system writes it, for help texts:
// "${XDG_CONFIG_HOME:-~/.config}/trench/trench.conf", "%APPDATA%\\trench\\trench.conf".
std::string user_folder_text(UserFolder which, std::initializer_list<std::string_view> names);

// This program's own file; empty when the system cannot say.
std::filesystem::path executable_path();

// Where the defaults of the program `name` are installed. POSIX: ../share/NAME beside the
// program when it is installed there, else share/NAME beside it (the build folder).
// Windows: beside the program.
std::filesystem::path defaults_folder(const std::filesystem::path& executable,
                                      std::string_view name);

// A new folder of this user's in the system's temporary folder, named `prefix` and six
// letters; empty when none can be made.
std::filesystem::path make_temporary_folder(std::string_view prefix);

}  // namespace platform::native
