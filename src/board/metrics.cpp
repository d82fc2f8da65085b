/*
 * Keeps running totals under one mutex and writes them out as Prometheus text. The counting calls
 * only add to a total, while text() turns the totals into lines and appends the gauges its caller
 * passes in. Replay times are stored one bucket each and summed up the buckets only when read.
 */
#include "board/metrics.h"

#include <cstdio>

namespace board {
namespace {

constexpr std::string_view prefix = "trench_board_";

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A label's value: the route patterns hold backslashes and quotes.
std::string label(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c == '\n' ? 'n' : c;
  }
  return out;
}

// The two comment lines that describe a metric; text() writes them once, ahead of that metric's
// samples.
void head(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out += "# HELP " + std::string(prefix) + std::string(name) + " " + std::string(help) + "\n";
  out += "# TYPE " + std::string(prefix) + std::string(name) + " " + std::string(type) + "\n";
}

}  // namespace

void Metrics::request(std::string_view route, int status) {
  const std::lock_guard hold(lock_);
  ++requests_[{std::string(route), status}];
}

// Bounds are inclusive, as the format's "le" label means: 0.05 s falls in bucket 1 and 0.051 s in
// bucket 2. Above 30 s the index stops at 10, the extra slot. The bucket is found before locking
// because the bounds never change.
void Metrics::replay(double seconds) {
  std::size_t bucket = 0;
  while (bucket < replay_buckets.size() && seconds > replay_buckets[bucket]) ++bucket;
  const std::lock_guard hold(lock_);
  ++replays_[bucket];
  replay_seconds_ += seconds;
}

void Metrics::games_stored(std::int64_t count) {
  const std::lock_guard hold(lock_);
  games_ += static_cast<std::uint64_t>(count);
}

void Metrics::database_error() {
  const std::lock_guard hold(lock_);
  ++database_errors_;
}

std::string Metrics::text(std::span<const Gauge> gauges) const {
  // Held for the whole text, so the histogram's buckets, sum and count describe the same replays.
  const std::lock_guard hold(lock_);
  std::string out;
  head(out, "requests_total", "counter", "Requests answered, by route and status.");
  for (const auto& [key, count] : requests_) {
    out += std::string(prefix) + "requests_total{route=\"" + label(key.first) + "\",status=\"" +
           std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
  }
  head(out, "replay_seconds", "histogram", "Time a tape's replay took, queue included.");
  // The format wants cumulative buckets: stored counts 2, 0, 3 are written as 2, 2, 5. After the
  // "+Inf" bucket this is the total, which also serves as the histogram's count.
  std::uint64_t below = 0;
  for (std::size_t i = 0; i <= replay_buckets.size(); ++i) {
    below += replays_[i];
    const std::string bound = i < replay_buckets.size() ? number(replay_buckets[i]) : "+Inf";
    out += std::string(prefix) + "replay_seconds_bucket{le=\"" + bound + "\"} " +
           std::to_string(below) + "\n";
  }
  out += std::string(prefix) + "replay_seconds_sum " + number(replay_seconds_) + "\n";
  out += std::string(prefix) + "replay_seconds_count " + std::to_string(below) + "\n";
  head(out, "games_stored_total", "counter", "Games new to the board stored since start.");
  out += std::string(prefix) + "games_stored_total " + std::to_string(games_) + "\n";
  head(out, "database_errors_total", "counter", "Database calls that failed.");
  out += std::string(prefix) + "database_errors_total " + std::to_string(database_errors_) + "\n";
  for (const Gauge& gauge : gauges) {
    head(out, gauge.name, "gauge", gauge.help);
    out += std::string(prefix) + std::string(gauge.name) + " " + number(gauge.value) + "\n";
  }
  return out;
}

}  // namespace board
