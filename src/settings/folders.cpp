/*
 * Works out where the settings file, the data folders and the installed defaults are, and fills a
 * data folder before play. The path functions only combine a user folder, or the folder the player
 * named, with fixed names and create nothing. seed_data_folder does the work on disk: it makes the
 * folder, clears leftovers of interrupted copies, then copies in the defaults that are missing.
 */
#include "settings/folders.h"

#include <chrono>
#include <system_error>

#include "platform/native/folders.h"
#include "platform/native/native_file_store.h"
#include "settings/settings_file.h"

namespace settings {

namespace {

constexpr std::string_view game_folder = "trench";
constexpr std::size_t max_default_file_bytes = 4 * 1024 * 1024;  // as the game reads at most
constexpr std::string_view board_folder_name = "trench-board";

// A copy of a game file is written to ".NAME.XXXXXX" and renamed; one that a start killed
// midway left (older than any copy takes) is removed at the next start.
constexpr auto abandoned_after = std::chrono::minutes(1);
constexpr std::size_t unique_letters = 6;

// Matches names by shape: for a game file "scores" the prefix ".scores." has 8 characters, so only
// names of exactly 14 qualify. Failures are dropped, since a leftover does not stop the game.
void remove_abandoned_copies(const std::filesystem::path& data,
                             std::span<const std::string_view> game_files) {
  namespace fs = std::filesystem;
  // Taken from the file clock, so that it compares directly with last_write_time.
  const auto old = fs::file_time_type::clock::now() - abandoned_after;
  std::error_code error;
  for (fs::directory_iterator entry(data, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::error_code ignored;
    for (const std::string_view game_file : game_files) {
      // Built up in place: MinGW's GCC 12 warns falsely (-Wrestrict) on "." + string.
      std::string prefix(1, '.');
      prefix.append(game_file).push_back('.');
      // symlink_status does not follow links, so a symbolic link with a matching name stays. The
      // age test spares a copy that another start may be writing now.
      if (name.starts_with(prefix) && name.size() == prefix.size() + unique_letters &&
          entry->symlink_status(ignored).type() == fs::file_type::regular &&
          entry->last_write_time(ignored) < old) {
        fs::remove(entry->path(), ignored);
      }
    }
  }
}

}  // namespace

// Only the board gets its own file name; the replay program shares the game's. Both files lie in
// the same folder.
std::filesystem::path settings_file_path(const Environment& environment, Program program) {
  return platform::native::user_folder(platform::native::UserFolder::settings, environment) /
         game_folder / (program == Program::board ? board_settings_file_name : settings_file_name);
}

std::filesystem::path board_folder(const Settings& settings, const Environment& environment) {
  // absolute() resolves against the working folder at the time of the call, so a relative name
  // gives another folder once the program has moved.
  if (!settings.board_data_dir.empty()) return std::filesystem::absolute(settings.board_data_dir);
  return platform::native::user_folder(platform::native::UserFolder::data, environment) /
         board_folder_name;
}

std::filesystem::path data_folder(const Settings& settings, const Environment& environment) {
  if (!settings.data_dir.empty()) return std::filesystem::absolute(settings.data_dir);
  return platform::native::user_folder(platform::native::UserFolder::data, environment) /
         game_folder;
}

std::filesystem::path executable_path() { return platform::native::executable_path(); }

std::filesystem::path share_folder(const std::filesystem::path& executable) {
  return platform::native::defaults_folder(executable, game_folder);
}

std::vector<std::string> seed_data_folder(const std::filesystem::path& share,
                                          const std::filesystem::path& data,
                                          std::span<const std::string_view> game_files) {
  // Without the folder no copy can succeed, so this one problem is returned alone.
  const platform::FileResult made = platform::native::make_folder(data);
  if (!made.ok()) return {"cannot play in " + data.string() + ": " + made.reason};
  remove_abandoned_copies(data, game_files);
  std::vector<std::string> problems;
  platform::native::NativeFileStore from(share);
  platform::native::NativeFileStore to(data);
  // The read with a cap of 0 bytes asks only for the status. Anything but not_found, even an
  // error, counts as present, so such a file is neither replaced nor reported here.
  for (const std::string_view name : game_files) {
    // The player's own file stays; a missing default shows when the game reads it.
    if (to.read_file(name, 0).status != platform::FileStatus::not_found) continue;
    const platform::FileRead read = from.read_file(name, max_default_file_bytes);
    if (read.status == platform::FileStatus::not_found) continue;
    const std::string copying = "cannot copy " + from.path_of(name) + " into " + data.string();
    // A failed copy adds its line and the loop goes on, so one call can report several files. A
    // default over 4194304 bytes is refused rather than copied cut short.
    if (!read.ok()) {
      problems.push_back(copying + ": " + read.reason);
    } else if (!read.whole) {
      problems.push_back(copying + ": larger than " + std::to_string(max_default_file_bytes) +
                         " bytes");
    } else if (const platform::FileResult written = to.replace_own_file(name, read.bytes);
               !written.ok()) {
      problems.push_back(copying + ": " + written.reason);
    }
  }
  return problems;
}

}  // namespace settings
