#include "runner/scratch_copy.h"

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

}  // namespace

ScratchCopy::ScratchCopy(std::span<const std::string_view> game_files,
                         const std::filesystem::path& from) {
  const auto files =
      read_game_files(from.empty() ? platform::native::working_folder() : from, game_files);
  copy_ = platform::native::make_temporary_folder("trench-replay-");
  if (copy_.empty()) throw RunnerError("cannot make a temporary folder for the replay");
  std::error_code error;
  platform::native::NativeFileStore scratch(copy_);
  for (const auto& [name, bytes] : files) {
    const platform::FileResult written = scratch.replace_own_file(name, bytes);
    if (!written.ok()) {
      std::filesystem::remove_all(copy_, error);
      throw RunnerError("cannot copy the game's files for the replay: " + written.reason);
    }
  }
}

ScratchCopy::~ScratchCopy() {
  std::error_code ignored;
  std::filesystem::remove_all(copy_, ignored);
}

}  // namespace runner
