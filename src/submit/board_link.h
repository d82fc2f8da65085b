// The score board wired into the desktop game: at every game over the session's tape
// so far goes to the board from the sender's thread, and what became of it is told on
// the standard error and in the window's title.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "devices/session_tape.h"
#include "flight/game_state.h"
#include "platform/title_note.h"
#include "submit/board_sender.h"
#include "submit/game_over_sender.h"
#include "submit/http_client.h"

namespace submit {

class BoardLink {
 public:
  // Sends what waits in the queue in the game's folder at once.
  BoardLink(const std::string& board, const std::filesystem::path& game_folder,
            const devices::SessionTape& tape, platform::TitleNote& title);

  // None when `board` is no http:// or https:// address (said on the standard error).
  static std::unique_ptr<BoardLink> open(const std::string& board,
                                         const std::filesystem::path& game_folder,
                                         const devices::SessionTape& tape,
                                         platform::TitleNote& title);

  // Hears of the game overs.
  flight::FlightObserver& game_overs() { return game_overs_; }

 private:
  HttpLibrary library_;
  BoardSender::Report report_;
  BoardSender sender_;
  GameOverSender game_overs_;
};

}  // namespace submit
