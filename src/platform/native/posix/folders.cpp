#include "platform/native/folders.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform::native {

FileResult make_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error == std::errc::not_a_directory || error == std::errc::file_exists ||
      (!error && !std::filesystem::is_directory(folder, error))) {
    return {FileStatus::not_a_file, "not a folder"};
  }
  if (error) return {FileStatus::failed, error.message()};
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return {FileStatus::failed, std::generic_category().message(errno)};
  return {};
}

std::filesystem::path working_folder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path(".") : folder;
}

std::filesystem::path make_temporary_folder(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string pattern = (temporary / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace platform::native
