// Windows speaks UTF-16 and the game UTF-8: the conversions between them, the system's
// words for an error, and the Windows name of a path.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::native {

// UTF-8 to UTF-16 and back; bytes that are no UTF-8 become U+FFFD.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// The path a UTF-8 name stands for, whatever the system's code page.
inline std::filesystem::path path_from_utf8(std::string_view name) {
  return std::filesystem::path(widen(name));
}
inline std::string utf8_of(const std::filesystem::path& path) { return narrow(path.native()); }

// Six letters and digits that differ from call to call, for a new file's or folder's name
// (made with CREATE_NEW or CreateDirectoryW, which make sure it is new).
std::wstring unique_letters();

// The system's own words for an error code, in one line without its final full stop.
std::string error_words(DWORD error);

}  // namespace platform::native
