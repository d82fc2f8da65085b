/*
 * Queues connections for worker threads that start on demand up to a bound and stay on for later
 * ones. Shutdown wakes the workers, which leave once the queue is empty.
 */
#include "board/connection_threads.h"

namespace board {

void ConnectionThreads::enqueue(std::function<void()> connection) {
  {
    const std::lock_guard hold(lock_);
    waiting_.push_back(std::move(connection));
    // A woken thread counts as idle until it runs, so idle ones are weighed against the whole
    // queue: one idle and two waiting start another.
    if (idle_ < waiting_.size() && threads_.size() < max_threads_) {
      threads_.emplace_back([this] { work(); });
    }
  }
  wake_.notify_one();
}

void ConnectionThreads::shutdown() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard hold(lock_);
    stopping_ = true;
    // Swapped out so that the joins run without the lock work() needs, and a second shutdown finds
    // nothing to join.
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void ConnectionThreads::work() {
  std::unique_lock hold(lock_);
  for (;;) {
    ++idle_;
    wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
    --idle_;
    if (waiting_.empty()) return;
    std::function<void()> connection = std::move(waiting_.front());
    waiting_.pop_front();
    hold.unlock();
    connection();
    hold.lock();
  }
}

}  // namespace board
