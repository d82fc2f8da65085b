// A budget of bytes shared by the requests that hold memory at once: a request takes its
// share before it holds the memory and gives it back after, so that all of them together
// stay within the budget whatever many clients send at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace board {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t bytes) : bytes_(bytes) {}

  // Takes `bytes` now if the budget has them; false when it has not.
  bool try_take(std::size_t bytes);
  // Waits until the budget has `bytes` (or holds nothing: a share larger than the whole
  // budget goes alone), then takes them.
  void take(std::size_t bytes);
  void give_back(std::size_t bytes);

 private:
  const std::size_t bytes_;
  std::size_t taken_ = 0;
  std::mutex lock_;
  std::condition_variable freed_;
};

// A share held while it lives.
class MemoryShare {
 public:
  MemoryShare(MemoryBudget& budget, std::size_t bytes) : budget_(&budget), bytes_(bytes) {}
  ~MemoryShare() {
    if (budget_ != nullptr) budget_->give_back(bytes_);
  }
  MemoryShare(const MemoryShare&) = delete;
  MemoryShare& operator=(const MemoryShare&) = delete;

 private:
  MemoryBudget* budget_;
  std::size_t bytes_;
};

}  // namespace board
