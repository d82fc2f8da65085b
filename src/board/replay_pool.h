// The threads that replay submitted tapes, apart from those that serve connections, so a
// costly tape holds up one replay thread and no connection but its own; each thread has
// a replay process of its own (see Replayer). The queue of tapes waiting is bounded: a
// submission that finds it full is turned away at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "board/memory_budget.h"
#include "board/replayer.h"
#include "board/submissions.h"
#include "board/verify.h"

namespace board {

class ReplayPool final : public Verifier {
 public:
  // Replays hold at most `memory_bytes` together (a replay waits for its share).
  ReplayPool(std::size_t workers, std::size_t max_waiting, std::size_t memory_bytes,
             ReplayerCommand replayer);
  // Replays what is queued, then lets the threads go.
  ~ReplayPool() override;
  ReplayPool(const ReplayPool&) = delete;
  ReplayPool& operator=(const ReplayPool&) = delete;

  // The verdict to come; none when the queue is full. `tape` must live until it comes.
  std::optional<std::future<Verdict>> verify(std::string_view tape) override;
  // Tapes waiting for a thread.
  std::size_t waiting();
  // Whether the last replay found its process (false once one could not be started).
  bool running() const { return !threads_.empty() && !cannot_start_.load(); }

 private:
  void work();

  const ReplayerCommand replayer_;
  const std::size_t max_waiting_;
  MemoryBudget memory_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<Verdict(Replayer&)>> waiting_;
  bool stopping_ = false;
  std::atomic<bool> cannot_start_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace board
