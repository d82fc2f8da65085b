// Submissions per address: a bucket of `per_minute` tokens for each address (an IPv4
// address, an IPv6 /64), filled at that rate; a submission takes one, and finds none when
// the address sends faster. A request costs a hash look-up whatever many addresses there
// are; at most `max_addresses` buckets are kept, the least recently used let go first
// (by then most have filled up again, and a bucket let go comes back full).
#pragma once

#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t default_addresses = 100'000;
  explicit RateLimit(int per_minute, std::size_t max_addresses = default_addresses)
      : per_minute_(per_minute), max_addresses_(max_addresses) {}

  // 0 when a submission may go now; else the whole seconds to wait for one.
  int take(const std::string& address, Clock::time_point now = Clock::now());
  std::size_t addresses() const;

 private:
  struct Bucket {
    std::string key;
    double tokens;
    Clock::time_point filled;
  };
  using Buckets = std::list<Bucket>;  // the most recently used first

  const int per_minute_;
  const std::size_t max_addresses_;
  mutable std::mutex lock_;
  Buckets buckets_;
  std::unordered_map<std::string, Buckets::iterator> by_key_;
};

}  // namespace board
