#include "runner/scratch_copy.h"

#include <chrono>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "devices/files.h"
#include "platform/native/folders.h"
#include "platform/native/native_file_store.h"
#include "runner/runner_error.h"

namespace runner {
namespace {

// The files to copy, read whole (each no larger than the game reads).
std::vector<std::pair<std::string_view, std::string>> read_game_files(
    const std::filesystem::path& from, std::span<const std::string_view> game_files) {
  platform::native::NativeFileStore original(from);
  std::vector<std::pair<std::string_view, std::string>> files;
  for (const std::string_view name : game_files) {
    platform::FileRead read = original.read_file(name, devices::Files::max_file_bytes);
    if (read.status == platform::FileStatus::not_found) continue;
    const std::string what = "cannot copy " + original.path_of(name) + " for the replay: ";
    if (!read.ok()) throw RunnerError(what + read.reason);
    if (!read.whole) {
      throw RunnerError(what + "too large (the game reads at most " +
                        std::to_string(devices::Files::max_file_bytes) + " bytes)");
    }
    files.emplace_back(name, std::move(read.bytes));
  }
  return files;
}

constexpr std::string_view copy_prefix = "trench-replay-";
// Held in the copy for as long as it is in use: "in-use.lock" inside it.
constexpr std::string_view in_use_name = "in-use";
// A copy is made and locked within moments; one older than this that nobody holds was
// left by a replay that was killed.
constexpr auto abandoned_after = std::chrono::minutes(1);

// Removes the copies that replays killed midway left in `temporary`.
void remove_abandoned(const std::filesystem::path& temporary) {
  namespace fs = std::filesystem;
  const auto old = fs::file_time_type::clock::now() - abandoned_after;
  std::error_code error;
  for (fs::directory_iterator entry(temporary, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::error_code ignored;
    if (!name.starts_with(copy_prefix) || name.size() != copy_prefix.size() + 6 ||
        entry->symlink_status(ignored).type() != fs::file_type::directory ||
        entry->last_write_time(ignored) >= old) {
      continue;
    }
    platform::native::NativeFileStore copy(entry->path());
    if (copy.lock_name(in_use_name, 0).ok()) fs::remove_all(entry->path(), ignored);
  }
}

}  // namespace

ScratchCopy::ScratchCopy(std::span<const std::string_view> game_files,
                         const std::filesystem::path& from) {
  const auto files =
      read_game_files(from.empty() ? platform::native::working_folder() : from, game_files);
  std::error_code temporary_error;
  remove_abandoned(std::filesystem::temp_directory_path(temporary_error));
  copy_ = platform::native::make_temporary_folder(copy_prefix);
  if (copy_.empty()) throw RunnerError("cannot make a temporary folder for the replay");
  std::error_code error;
  platform::native::NativeFileStore scratch(copy_);
  in_use_ = scratch.lock_name(in_use_name, 0).lock;
  for (const auto& [name, bytes] : files) {
    const platform::FileResult written = scratch.replace_own_file(name, bytes);
    if (!written.ok()) {
      std::filesystem::remove_all(copy_, error);
      throw RunnerError("cannot copy the game's files for the replay: " + written.reason);
    }
  }
}

ScratchCopy::~ScratchCopy() {
  in_use_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(copy_, ignored);
}

}  // namespace runner
