// Tapes and verdicts between the board and its replay processes, over pipes: each a
// length-prefixed record in the machine's own byte order (both ends are one machine).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/verify.h"

namespace board {

std::string verdict_record(const Verdict& verdict);
// None when the bytes are no whole verdict.
std::optional<Verdict> verdict_from_record(std::string_view record);

// Writes all of `bytes` to the file descriptor as one record (its length first); false
// when the other end is gone.
bool write_record(int fd, std::string_view bytes);
// Reads one record; none at the end of the file or on an error.
std::optional<std::string> read_record(int fd, std::size_t max_bytes);

}  // namespace board
