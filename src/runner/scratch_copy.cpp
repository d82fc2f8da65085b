#include "runner/scratch_copy.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "runner/runner_error.h"

namespace runner {

ScratchCopy::ScratchCopy(std::span<const std::string_view> game_files,
                         const std::filesystem::path& from)
    : original_(std::filesystem::current_path()) {
  const std::filesystem::path source = from.empty() ? original_ : from;
  std::string pattern = (std::filesystem::temp_directory_path() / "trench-replay-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw RunnerError("cannot make a temporary folder for the replay in " +
                      std::filesystem::temp_directory_path().string());
  }
  copy_ = pattern;
  try {
    for (const std::string_view name : game_files) {
      if (std::filesystem::exists(source / name))
        std::filesystem::copy_file(source / name, copy_ / name);
    }
    std::filesystem::current_path(copy_);
  } catch (const std::filesystem::filesystem_error& failure) {
    std::error_code ignored;
    std::filesystem::remove_all(copy_, ignored);
    throw RunnerError(std::string("cannot copy the game's files for the replay: ") +
                      failure.what());
  }
}

ScratchCopy::~ScratchCopy() {
  std::error_code ignored;
  std::filesystem::current_path(original_, ignored);
  std::filesystem::remove_all(copy_, ignored);
}

}  // namespace runner
