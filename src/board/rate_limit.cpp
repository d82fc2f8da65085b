/*
 * Keeps a token bucket per address, topped up from the elapsed time whenever it is looked at, so
 * no timer is needed.
 */
#include "board/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace board {

int RateLimit::take(const std::string& address, Clock::time_point now) {
  // Zero turns the limit off.
  if (per_minute_ == 0) return 0;
  const double per_s = per_minute_ / 60.0;
  const auto refill = [&](Bucket& bucket) {
    const double elapsed = std::chrono::duration<double>(now - bucket.filled).count();
    bucket.tokens = std::min<double>(per_minute_, bucket.tokens + elapsed * per_s);
    bucket.filled = now;
  };
  const std::lock_guard hold(lock_);
  if (buckets_.size() >= addresses_kept) {
    for (auto entry = buckets_.begin(); entry != buckets_.end();) {
      refill(entry->second);
      // A full bucket equals a new one, so dropping it loses nothing.
      entry = entry->second.tokens >= per_minute_ ? buckets_.erase(entry) : std::next(entry);
    }
  }
  auto [place, added] = buckets_.try_emplace(address, Bucket{double(per_minute_), now});
  Bucket& bucket = place->second;
  refill(bucket);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  // At 6 a minute (0.1 a second) and 0.25 tokens left, 0.75 / 0.1 = 7.5 gives 8 seconds.
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / per_s)));
}

}  // namespace board
