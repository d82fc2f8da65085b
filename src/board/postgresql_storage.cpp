#include "board/postgresql_storage.h"

namespace board {

std::unique_ptr<Storage> open_postgresql(const std::string&) {
  throw StorageError("this trench-board is built without PostgreSQL");
}

}  // namespace board
