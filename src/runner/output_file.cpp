/*
 * Guards and performs the writing of a run's outputs. open_output checks a name against the list
 * from game_file_paths, then lets the store judge the old contents by the given OutputKind;
 * write_output builds on it and adds the bytes. A refusal becomes a RunnerError that names the
 * output and the reason.
 */
#include "runner/output_file.h"

#include "runner/runner_error.h"

namespace runner {

std::vector<std::string> game_file_paths(const std::filesystem::path& folder,
                                         std::span<const std::string_view> game_files) {
  std::vector<std::string> paths;
  for (const std::string_view name : game_files) {
    paths.push_back((folder / name).string());
    // The suffix goes on the finished string, since joining with / would make it a separate path
    // component.
    paths.push_back((folder / name).string() + std::string(platform::lock_file_suffix));
  }
  return paths;
}

std::unique_ptr<platform::LineFile> open_output(platform::FileStore& files, const std::string& name,
                                                const OutputKind& kind,
                                                std::span<const std::string> game_file_paths) {
  const std::string cannot = "cannot write " + std::string(kind.what) + " " + name + ": ";
  // Must come before the open, because an accepted file is emptied by it.
  for (const std::string& game_file : game_file_paths) {
    if (files.same_file(name, game_file)) {
      throw RunnerError(cannot + "it is the game's " +
                        std::filesystem::path(game_file).filename().string());
    }
  }
  platform::LineFileOpening opened = files.open_line_file(name, kind.limit, kind.replaceable);
  // The move is needed: file is a member of a local, which return does not move by itself, and a
  // unique_ptr cannot be copied.
  if (opened.ok()) return std::move(opened.file);
  if (opened.status == platform::FileStatus::other_contents) {
    throw RunnerError(cannot + "it holds something other than " + std::string(kind.what));
  }
  if (opened.status == platform::FileStatus::not_a_file) {
    throw RunnerError(cannot + "it is " +
                      (opened.reason.empty() ? "not a regular file" : opened.reason));
  }
  throw RunnerError(cannot + opened.reason);
}

void write_output(platform::FileStore& files, const std::string& name, const OutputKind& kind,
                  std::span<const std::string> game_file_paths, std::string_view bytes) {
  const std::unique_ptr<platform::LineFile> out = open_output(files, name, kind, game_file_paths);
  if (const platform::FileResult written = out->add_lines(bytes); !written.ok()) {
    throw RunnerError("cannot write " + std::string(kind.what) + " " + name + ": " +
                      written.reason);
  }
}

OutputKind png_output(std::string_view what) {
  static constexpr std::string_view png_signature = "\x89PNG\r\n\x1a\n";
  // The limit is the signature's 8 bytes, so comparing all of bytes tests just the start of the
  // old file. The constant is static, so the lambda can use it without a capture.
  return {what, png_signature.size(),
          [](std::string_view bytes, bool) { return bytes.empty() || bytes == png_signature; }};
}

}  // namespace runner
