// A replay process of the board's: trench-board-replayer, started once and fed one tape
// after another over a pipe. A replay that crashes, is killed or never answers takes
// its process with it, never the board: the tape gets a verdict that says so, and the
// next tape a fresh process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "board/verify.h"

namespace board {

struct ReplayerCommand {
  std::string program;                 // the replayer's path
  std::vector<std::string> arguments;  // after the program's name
  std::chrono::seconds patience;       // how long an answer may take before the process is killed
};

class Replayer {
 public:
  explicit Replayer(ReplayerCommand command) : command_(std::move(command)) {}
  // Ends the process: its input closed, then waited for.
  ~Replayer() { end(false); }
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // Never throws; `unavailable` when no process can be started.
  Verdict verify(std::string_view tape);

 private:
  bool start(std::string& problem);
  // The process's end as a reason ("the replay crashed (signal 11)"); kills it first if asked.
  std::string end(bool kill);

  const ReplayerCommand command_;
  pid_t pid_ = -1;
  int to_ = -1;    // the process's standard input
  int from_ = -1;  // its standard output
};

}  // namespace board
