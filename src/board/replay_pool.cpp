/*
 * Hands tapes from submitting threads to replay threads through one bounded queue guarded by
 * `lock_`. verify() queues a task and returns its future; work() takes tasks in order of arrival
 * and runs each with its thread's own Replayer, which fulfils the future.
 */
#include "board/replay_pool.h"

namespace board {

ReplayPool::ReplayPool(std::size_t workers, std::size_t max_waiting, std::size_t memory_bytes,
                       ReplayerCommand replayer)
    : replayer_(std::move(replayer)), max_waiting_(max_waiting), memory_(memory_bytes) {
  for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

ReplayPool::~ReplayPool() {
  {
    const std::lock_guard hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::optional<std::future<Verdict>> ReplayPool::verify(std::string_view tape) {
  std::packaged_task<Verdict(Replayer&)> task([this, tape](Replayer& replayer) {
    const std::size_t bytes = replay_memory_bound(tape.size());
    // Taken on the replay thread, so a submitter never waits for memory.
    memory_.take(bytes);
    const MemoryShare share(memory_, bytes);
    Verdict verdict = replayer.verify(tape);
    cannot_start_ = verdict.kind == VerdictKind::unavailable;
    return verdict;
  });
  // Taken before the task is moved into the queue, where a worker may run it at once.
  std::future<Verdict> verdict = task.get_future();
  {
    const std::lock_guard hold(lock_);
    if (waiting_.size() >= max_waiting_) return std::nullopt;
    waiting_.push_back(std::move(task));
  }
  wake_.notify_one();
  return verdict;
}

std::size_t ReplayPool::waiting() {
  const std::lock_guard hold(lock_);
  return waiting_.size();
}

void ReplayPool::work() {
  Replayer replayer(replayer_);
  for (;;) {
    std::packaged_task<Verdict(Replayer&)> task;
    {
      std::unique_lock hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
      // Tests the queue and not `stopping_`, so tapes queued before the stop still get their
      // verdicts.
      if (waiting_.empty()) return;
      task = std::move(waiting_.front());
      waiting_.pop_front();
    }
    task(replayer);
  }
}

}  // namespace board
