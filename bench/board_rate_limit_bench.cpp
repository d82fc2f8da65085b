// The board's rate limit with many addresses in its buckets: a submission's check from
// an address already known and from a new one, at 10,000 and 100,000 addresses (IPv4 and
// IPv6 /64 keys), against the reference of one look-up in a hash map of as many keys.
// The ratio stays flat as the addresses grow when the check costs no more than a look-up.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "board/rate_limit.h"

namespace {

std::vector<std::string> addresses(std::size_t count, bool ipv6) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(ipv6 ? "2001:db8:" + std::to_string(i / 65536) + ":" + std::to_string(i % 65536) +
                             "::1"
                       : "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) +
                             "." + std::to_string(i % 256));
  }
  return out;
}

void BM_RateLimitKnownAddress(benchmark::State& state) {
  const auto known = addresses(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  board::RateLimit rate(1'000'000, known.size());
  for (const std::string& address : known) rate.take(address);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rate.take(known[i++ % known.size()]));
}

// Every address new: the least recently used bucket goes for each.
void BM_RateLimitNewAddress(benchmark::State& state) {
  const auto known = addresses(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const auto fresh = addresses(2 * known.size(), state.range(1) != 0);
  board::RateLimit rate(1'000'000, known.size());
  for (const std::string& address : known) rate.take(address);
  std::size_t i = known.size();
  for (auto _ : state) benchmark::DoNotOptimize(rate.take(fresh[i++ % fresh.size()]));
}

// The reference: one look-up of a key of the same kind in a map of as many keys.
void BM_HashLookup(benchmark::State& state) {
  const auto known = addresses(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  std::unordered_map<std::string, double> map;
  for (const std::string& address : known) map[address] = 1;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(map.find(known[i++ % known.size()]));
}

void sizes(benchmark::internal::Benchmark* bench) {
  for (const int ipv6 : {0, 1}) {
    for (const int count : {10'000, 100'000}) bench->Args({count, ipv6});
  }
  bench->ArgNames({"addresses", "ipv6"});
}

BENCHMARK(BM_HashLookup)->Apply(sizes);
BENCHMARK(BM_RateLimitKnownAddress)->Apply(sizes);
BENCHMARK(BM_RateLimitNewAddress)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
