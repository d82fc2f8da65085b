#include "platform/native/folders.h"

#include <windows.h>

#include <system_error>

#include "platform/native/win32/text.h"

namespace platform::native {

FileResult make_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error == std::errc::not_a_directory || error == std::errc::file_exists ||
      (!error && !std::filesystem::is_directory(folder, error))) {
    return {FileStatus::not_a_file, "not a folder"};
  }
  if (error) return {FileStatus::failed, error.message()};
  // Windows has no question for "may I write here": a file that is gone once closed asks.
  const std::filesystem::path probe = folder / L".trench-write-check";
  const HANDLE handle =
      ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {FileStatus::failed, error_words(::GetLastError())};
  ::CloseHandle(handle);
  return {};
}

std::filesystem::path working_folder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path(L".") : folder;
}

std::filesystem::path make_temporary_folder(std::string_view prefix) {
  constexpr int tries = 100;
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return {};
  for (int attempt = 0; attempt < tries; ++attempt) {
    std::filesystem::path folder = temporary / (widen(prefix) + unique_letters());
    if (::CreateDirectoryW(folder.c_str(), nullptr) != 0) return folder;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace platform::native
