// Sends the session's tapes to a score board from a thread of its own, so that no
// frame ever waits on the network. Every tape handed over is first put in the queue
// folder, then sent with whatever else waits there, oldest first; a tape stays queued
// only while the board cannot be reached (or is busy), and goes at the next chance: the
// next game over or the next start. Ending waits for the network a short bound at most.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace submit {

struct SenderTiming {
  // At the end, how long a transfer under way may take to finish before it is cut off.
  std::chrono::milliseconds finish_bound{1'000};
  // And how long the thread then has to leave before it is left behind.
  std::chrono::milliseconds leave_bound{500};
  long connect_ms = 5'000;  // a transfer's bounds
  long total_ms = 30'000;
};

class BoardSender {
 public:
  // What the player is told, one line each time: the board's answer for a tape, or why it
  // was not sent. The sender calls it on its own thread, under its lock, and never after
  // the sender is gone; the game's thread calls the same one (a tape too long to send), so
  // it must be safe on both.
  using Report = std::function<void(const std::string& line)>;

  // Starts the thread, which first sends what the queue holds. `session` names this
  // session's entry in the queue.
  BoardSender(std::string board, std::filesystem::path queue_folder, std::string session,
              Report report, SenderTiming timing = {});
  ~BoardSender();
  BoardSender(const BoardSender&) = delete;
  BoardSender& operator=(const BoardSender&) = delete;

  // The session's tape so far, to be sent; returns at once. A tape not yet sent when the
  // next one comes is replaced by it (the longer tape holds its games too).
  void send(std::string tape);

  struct State;

 private:
  SenderTiming timing_;
  std::shared_ptr<State> state_;
};

}  // namespace submit
