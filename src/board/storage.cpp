/*
 * Chooses the storage engine: a PostgreSQL URL wins, and an empty one means the SQLite file in the
 * folder.
 */
#include "board/storage.h"

#include <filesystem>
#include <system_error>

#include "board/postgresql_storage.h"
#include "board/sqlite_storage.h"

namespace board {

std::unique_ptr<Storage> open_storage(const std::string& folder, const std::string& url) {
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    return open_postgresql(url);
  }
  // Without this, a mistyped scheme would fall through and open the SQLite board instead.
  if (!url.empty()) throw StorageError("the database must be a postgresql:// URL, not " + url);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StorageError("cannot make the folder " + folder + ": " + error.message());
  return open_sqlite(std::filesystem::path(folder) / sqlite_file_name);
}

}  // namespace board
