// The files of the game in the browser. The title picture and the default score table
// are packed into the build; the player's score table lives in the page's IndexedDB
// (one transaction replaces it whole) and survives a reload; any other file (a recorded
// tape) lives in the page's memory, where the page offers it for download. The lock of a
// file is kept in IndexedDB too, so every tab of the page shares it on any origin. Where
// the browser keeps nothing (or stops), the table lives in the page's memory. A store
// that keeps no scores (a replay's) starts from the packed table and keeps its changes
// in memory.
#pragma once

#include <string_view>

#include "platform/files/file_store.h"

namespace platform::web {

constexpr std::string_view kept_file_name = "scores.txt";  // the one file IndexedDB keeps

class BrowserFileStore final : public FileStore {
 public:
  explicit BrowserFileStore(bool keep_scores) : keep_scores_(keep_scores) {}

  FileRead read_file(std::string_view name, std::size_t limit) override;
  FileResult check_replaceable(std::string_view name) override;
  FileResult replace_file(std::string_view name, std::string_view bytes) override;
  FileResult append_file(std::string_view name, std::string_view bytes) override;
  bool same_file(std::string_view one, std::string_view other) override { return one == other; }
  FileLocking lock_file(std::string_view name, double timeout_s) override;

 private:
  bool kept(std::string_view name) const { return keep_scores_ && name == kept_file_name; }

  bool keep_scores_;
};

}  // namespace platform::web
