// The board on SQLite: one file in the board's folder, in WAL mode, so readers go on
// while a submission is written; writes take turns on one connection.
#pragma once

#include <filesystem>
#include <memory>

#include "board/storage_engine.h"

namespace board {

constexpr std::string_view sqlite_file_name = "board.sqlite";

std::unique_ptr<StorageEngine> open_sqlite(const std::filesystem::path& file);

}  // namespace board
