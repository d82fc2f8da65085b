/*
 * Finds the places a program's files belong on a POSIX system and makes folders there. The
 * functions share no state, though one's result can feed another, as executable_path's does
 * defaults_folder. File system errors come back as a FileResult or a fallback path, not as
 * exceptions.
 */
#include "platform/native/folders.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform::native {

FileResult make_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Tested before the general failure below, which would otherwise report a file in the way as
  // failed.
  if (error == std::errc::not_a_directory || error == std::errc::file_exists ||
      (!error && !std::filesystem::is_directory(folder, error))) {
    return {FileStatus::not_a_file, "not a folder"};
  }
  if (error) return {FileStatus::failed, error.message()};
  // Adding a file to a folder takes search permission as well as write permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return {FileStatus::failed, std::generic_category().message(errno)};
  return {};
}

std::filesystem::path working_folder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path(".") : folder;
}

std::filesystem::path user_folder(UserFolder which, const Environment& environment) {
  const bool settings = which == UserFolder::settings;
  const char* value = environment(settings ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
  // An empty value is not absolute, so it counts as unset.
  if (value != nullptr && std::filesystem::path(value).is_absolute()) return value;
  const char* home = environment("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") /
         (settings ? ".config" : ".local/share");
}

std::string user_folder_text(UserFolder which, std::initializer_list<std::string_view> names) {
  std::string text = which == UserFolder::settings ? "${XDG_CONFIG_HOME:-~/.config}"
                                                   : "${XDG_DATA_HOME:-~/.local/share}";
  for (const std::string_view name : names) (text += "/") += name;
  return text;
}

std::filesystem::path executable_path() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

std::filesystem::path defaults_folder(const std::filesystem::path& executable,
                                      std::string_view name) {
  const std::filesystem::path beside = executable.parent_path();
  // For /usr/bin/trench and the name trench this is /usr/share/trench; if that is no folder,
  // /usr/bin/share/trench is returned unchecked.
  const std::filesystem::path installed = beside.parent_path() / "share" / name;
  std::error_code error;
  if (std::filesystem::is_directory(installed, error)) return installed;
  return beside / "share" / name;
}

std::filesystem::path make_temporary_folder(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string pattern = (temporary / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so pattern then holds the new folder's name; only its
  // owner has access.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace platform::native
