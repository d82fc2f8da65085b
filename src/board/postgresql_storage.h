// The board on PostgreSQL, for several board processes sharing one database.
#pragma once

#include <memory>
#include <string>

#include "board/storage.h"

namespace board {

std::unique_ptr<Storage> open_postgresql(const std::string& url);

}  // namespace board
