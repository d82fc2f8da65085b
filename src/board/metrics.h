// What the board counts for its operator, read at GET /metrics in the Prometheus text
// format: requests by route and status, the time replays take, games stored, database
// errors; and the gauges sampled at each read (the replay queue, connections, the log's
// dropped lines). Every call may come from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace board {

struct Gauge {
  std::string_view name;  // without the trench_board_ prefix
  std::string_view help;
  double value;
};

class Metrics {
 public:
  // `route`: the route's pattern, or "" for a request no route took.
  void request(std::string_view route, int status);
  void replay(double seconds);
  void games_stored(std::int64_t count);
  void database_error();

  std::string text(std::span<const Gauge> gauges) const;

  // The replay histogram's upper bounds, in seconds.
  static constexpr std::array<double, 10> replay_buckets = {0.01, 0.05, 0.1, 0.25, 0.5,
                                                            1,    2.5,  5,   10,   30};

 private:
  mutable std::mutex lock_;
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;
  std::array<std::uint64_t, replay_buckets.size() + 1> replays_{};  // the last: above all
  double replay_seconds_ = 0;
  std::uint64_t games_ = 0;
  std::uint64_t database_errors_ = 0;
};

}  // namespace board
