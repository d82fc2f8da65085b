// The board on PostgreSQL, for several board processes sharing one database.
#pragma once

#include <memory>
#include <string>

#include "board/storage_engine.h"

namespace board {

std::unique_ptr<StorageEngine> open_postgresql(const std::string& url);

}  // namespace board
