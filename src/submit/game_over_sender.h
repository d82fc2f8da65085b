// At every game over, the session's tape so far goes to the board's sender: the flight
// has ended, and the tape holds every key the game read up to it.
#pragma once

#include "devices/session_tape.h"
#include "flight/game_state.h"
#include "submit/board_sender.h"

namespace submit {

class GameOverSender final : public flight::FlightObserver {
 public:
  GameOverSender(const devices::SessionTape& tape, BoardSender& sender, BoardSender::Report report)
      : tape_(tape), sender_(sender), report_(std::move(report)) {}

  void flight_ended(flight::Game&) override {
    if (tape_.too_long()) {
      report_("the tape of this session is too long for the board; it is not sent");
      return;
    }
    sender_.send(tape_.text());
  }

 private:
  const devices::SessionTape& tape_;
  BoardSender& sender_;
  BoardSender::Report report_;
};

}  // namespace submit
