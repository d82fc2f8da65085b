/*
 * Gives each address key a token bucket that refills with time, and answers 0 or the seconds to
 * wait. Buckets sit in a list, latest used first, with a map into it, so a full table drops the
 * one idle longest.
 */
#include "board/rate_limit.h"

#include <algorithm>
#include <cmath>

#include "board/client_address.h"

namespace board {

int RateLimit::take(const std::string& address, Clock::time_point now) {
  if (per_minute_ == 0) return 0;
  const double per_s = per_minute_ / 60.0;
  std::string key = address_key(address);
  const std::lock_guard hold(lock_);
  auto found = by_key_.find(key);
  if (found == by_key_.end()) {
    if (by_key_.size() >= max_addresses_) {
      by_key_.erase(buckets_.back().key);
      buckets_.pop_back();
    }
    buckets_.push_front({key, double(per_minute_), now});
    found = by_key_.emplace(std::move(key), buckets_.begin()).first;
  } else {
    buckets_.splice(buckets_.begin(), buckets_, found->second);
  }
  Bucket& bucket = *found->second;
  const double elapsed = std::chrono::duration<double>(now - bucket.filled).count();
  bucket.tokens = std::min<double>(per_minute_, bucket.tokens + std::max(0.0, elapsed) * per_s);
  bucket.filled = now;
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  // Rounded up so the token is there by then: at 30 a minute with 0.2 left, 0.8 / 0.5 = 1.6 gives
  // 2.
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / per_s)));
}

std::size_t RateLimit::addresses() const {
  const std::lock_guard hold(lock_);
  return by_key_.size();
}

}  // namespace board
