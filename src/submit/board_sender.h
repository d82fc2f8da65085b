// Sends the session's tapes to a score board from a thread of its own, so that no
// frame ever waits on the network. Every tape handed over is put in the queue folder
// before the game goes on, and the thread sends what waits there, oldest first (its own
// and other games' in the same folder); a tape stays queued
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

  // The session's tape so far, to be sent: on the disk in the queue when it returns (it
  // replaces the session's earlier tape, whose games it holds too), then sent by the
  // thread. A tape the queue cannot take is said so and sent once from memory.
  void send(std::string tape);

  struct State;

 private:
  SenderTiming timing_;
  std::shared_ptr<State> state_;
};

}  // namespace submit
