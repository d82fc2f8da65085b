/*
 * Opens a line file using only the store's own virtual calls: read the start, ask the caller
 * whether it may go, empty it, then append. The first step that fails ends the opening with no
 * file set.
 */
#include "platform/files/file_store.h"

#include <utility>

namespace platform {
namespace {

// Lines added through the store's append, one call each.
class AppendedLines final : public LineFile {
 public:
  AppendedLines(FileStore& store, std::string name) : store_(store), name_(std::move(name)) {}
  FileResult add_lines(std::string_view lines) override { return store_.append_file(name_, lines); }

 private:
  // Borrowed, so the store must outlive the line file.
  FileStore& store_;
  std::string name_;
};

}  // namespace

LineFileOpening FileStore::open_line_file(std::string_view name, std::size_t limit,
                                          const ReplaceableContents& replaceable) {
  LineFileOpening opening;
  const FileRead existing = read_file(name, limit);
  if (existing.ok() && !replaceable(existing.bytes, existing.whole)) {
    opening.status = FileStatus::other_contents;
    return opening;
  }
  if (!existing.ok() && existing.status != FileStatus::not_found) {
    // Copies just the status and reason, not the bytes read.
    static_cast<FileResult&>(opening) = existing;
    return opening;
  }
  // This also creates a missing file, which append_file needs to exist.
  if (FileResult emptied = replace_file(name, ""); !emptied.ok()) {
    static_cast<FileResult&>(opening) = std::move(emptied);
    return opening;
  }
  opening.file = std::make_unique<AppendedLines>(*this, std::string(name));
  return opening;
}

}  // namespace platform
