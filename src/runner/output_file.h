// The files a run writes where the player asks (the trace, the frame dumps), kept as the
// game keeps its frame log: each a regular file of its own (a symbolic link is not
// followed; a FIFO, a folder or a device is refused at once), never one of the game's
// files or their locks, and an existing one is replaced only when it is empty or a file
// of the same kind. Written in whole additions only: a full disk or a file size limit
// stops it at the last whole one.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_store.h"

namespace runner {

// What may be written over: the first bytes of the existing file (at most `limit`).
struct OutputKind {
  std::string_view what;  // "the trace", "the frame"
  std::size_t limit;
  platform::ReplaceableContents replaceable;
};

// The game's files in `folder`, each with its lock: what no output may be.
std::vector<std::string> game_file_paths(const std::filesystem::path& folder,
                                         std::span<const std::string_view> game_files);

// Opens `name` empty to be written; throws RunnerError "cannot write WHAT NAME: why".
std::unique_ptr<platform::LineFile> open_output(platform::FileStore& files, const std::string& name,
                                                const OutputKind& kind,
                                                std::span<const std::string> game_file_paths);

// Makes `bytes` the contents of `name`, opened as open_output opens it, in one addition;
// throws RunnerError "cannot write WHAT NAME: why", the file left empty when it fails.
void write_output(platform::FileStore& files, const std::string& name, const OutputKind& kind,
                  std::span<const std::string> game_file_paths, std::string_view bytes);

// A PNG picture (`what`: "the frame", "the picture"): it may replace an empty file or an
// earlier PNG.
OutputKind png_output(std::string_view what);

}  // namespace runner
