/*
 * Makes folders on Windows and works out where settings, other user data, defaults and temporary
 * files go. No state is kept between calls. Failures come back in three forms: make_folder gives a
 * FileResult with a reason, working_folder and user_folder fall back to ".", and executable_path
 * and make_temporary_folder return an empty path that the caller has to check for.
 */
#include "platform/native/folders.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <system_error>

#include "platform/native/win32/text.h"

namespace platform::native {

FileResult make_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A success is checked again with is_directory, so a path held by something other than a folder
  // ends as not_a_file.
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

std::filesystem::path user_folder(UserFolder which, const Environment& environment) {
  const bool settings = which == UserFolder::settings;
  const char* value = environment(settings ? "APPDATA" : "LOCALAPPDATA");
  if (value != nullptr) {
    std::filesystem::path given = path_from_utf8(value);
    // An unset or relative value falls through to the system's own answer, so the result does not
    // hang on the working folder unless that fails too.
    if (given.is_absolute()) return given;
  }
  wchar_t* known = nullptr;
  std::filesystem::path folder(L".");
  if (::SHGetKnownFolderPath(settings ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData,
                             KF_FLAG_CREATE, nullptr, &known) == S_OK) {
    folder = known;
  }
  ::CoTaskMemFree(known);
  return folder;
}

std::string user_folder_text(UserFolder which, std::initializer_list<std::string_view> names) {
  std::string text = which == UserFolder::settings ? "%APPDATA%" : "%LOCALAPPDATA%";
  // The variable is named, not looked up: "a" and "b" under settings give %APPDATA%\a\b, even
  // where user_folder had to fall back.
  for (const std::string_view name : names) (text += "\\") += name;
  return text;
}

std::filesystem::path executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that does not fit is cut and fills the buffer, so a length equal to the size means
    // try again with 520, then 1040 characters.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::filesystem::path defaults_folder(const std::filesystem::path& executable, std::string_view) {
  return executable.parent_path();
}

std::filesystem::path make_temporary_folder(std::string_view prefix) {
  constexpr int tries = 100;
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return {};
  for (int attempt = 0; attempt < tries; ++attempt) {
    std::filesystem::path folder = temporary / (widen(prefix) + unique_letters());
    // Creation fails on an existing name, so success means this call made the folder; a taken name
    // alone earns another try.
    if (::CreateDirectoryW(folder.c_str(), nullptr) != 0) return folder;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace platform::native
