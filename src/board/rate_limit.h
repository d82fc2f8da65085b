// Submissions per address: a bucket of `per_minute` tokens for each address, filled at
// that rate; a submission takes one, and finds none when the address sends faster.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RateLimit(int per_minute) : per_minute_(per_minute) {}

  // 0 when a submission may go now; else the whole seconds to wait for one.
  int take(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point filled;
  };
  // Buckets that have filled up again are forgotten once there are this many.
  static constexpr std::size_t addresses_kept = 10'000;

  const int per_minute_;
  std::mutex lock_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace board
