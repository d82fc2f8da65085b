#include "settings/folders.h"

#include <system_error>

#include "settings/settings_file.h"

namespace settings {

namespace {

constexpr std::string_view game_folder = "trench";
constexpr std::string_view board_folder_name = "trench-board";

// An XDG folder: the variable when it holds an absolute path, else HOME/fallback.
std::filesystem::path base_folder(const Environment& environment, const char* variable,
                                  const char* fallback) {
  const char* value = environment(variable);
  if (value != nullptr && std::filesystem::path(value).is_absolute()) return value;
  const char* home = environment("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / fallback;
}

}  // namespace

std::filesystem::path settings_file_path(const Environment& environment, Program program) {
  return base_folder(environment, "XDG_CONFIG_HOME", ".config") / game_folder /
         (program == Program::board ? board_settings_file_name : settings_file_name);
}

std::filesystem::path board_folder(const Settings& settings, const Environment& environment) {
  if (!settings.board_data_dir.empty()) return std::filesystem::absolute(settings.board_data_dir);
  return base_folder(environment, "XDG_DATA_HOME", ".local/share") / board_folder_name;
}

std::filesystem::path data_folder(const Settings& settings, const Environment& environment) {
  if (!settings.data_dir.empty()) return std::filesystem::absolute(settings.data_dir);
  return base_folder(environment, "XDG_DATA_HOME", ".local/share") / game_folder;
}

std::filesystem::path executable_path() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

std::filesystem::path share_folder(const std::filesystem::path& executable) {
  const std::filesystem::path beside = executable.parent_path();
  const std::filesystem::path installed = beside.parent_path() / "share" / game_folder;
  std::error_code error;
  if (std::filesystem::is_directory(installed, error)) return installed;
  return beside / "share" / game_folder;
}

std::vector<std::string> seed_data_folder(const std::filesystem::path& share,
                                          const std::filesystem::path& data,
                                          std::span<const std::string_view> game_files) {
  std::vector<std::string> problems;
  std::error_code error;
  std::filesystem::create_directories(data, error);
  if (error) {
    problems.push_back("cannot make the folder " + data.string() + ": " + error.message());
    return problems;
  }
  for (const std::string_view name : game_files) {
    const std::filesystem::path target = data / name;
    const std::filesystem::path source = share / name;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error)) ||
        !std::filesystem::exists(source, error)) {
      continue;  // the player's own file stays; a missing default shows when it is read
    }
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::skip_existing,
                               error);
    if (error) problems.push_back("cannot copy " + source.string() + ": " + error.message());
  }
  return problems;
}

}  // namespace settings
