/*
 * Checks the address, then builds the chain from a game over to the board; when the address or
 * libcurl is unusable, the caller gets null and the game goes on without a board.
 */
#include "submit/board_link.h"

#include <cstdio>
#include <stdexcept>

#include "submit/tape_queue.h"

namespace submit {

// Members start in the header's order: libcurl is set up before the sender makes its client, and
// report_ exists before it is copied. `title` is held by reference, so it must outlive the link.
BoardLink::BoardLink(const std::string& board, const std::filesystem::path& game_folder,
                     const devices::SessionTape& tape, platform::TitleNote& title)
    : report_([&title](const std::string& line) {
        std::fprintf(stderr, "trench: %s\n", line.c_str());
        title.set(line);
      }),
      sender_(board, game_folder / queue_folder_name, new_session_name(), report_),
      game_overs_(tape, sender_, report_) {}

std::unique_ptr<BoardLink> BoardLink::open(const std::string& board,
                                           const std::filesystem::path& game_folder,
                                           const devices::SessionTape& tape,
                                           platform::TitleNote& title) {
  if (!is_http_url(board)) {
    std::fprintf(stderr,
                 "trench: the board \"%s\" is no http:// or https:// address; no tape is sent\n",
                 board.c_str());
    return nullptr;
  }
  try {
    return std::make_unique<BoardLink>(board, game_folder, tape, title);
  } catch (const std::runtime_error& failure) {  // libcurl missing, say
    std::fprintf(stderr, "trench: %s; no tape is sent\n", failure.what());
    return nullptr;
  }
}

}  // namespace submit
