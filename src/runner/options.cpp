/*
 * Turns the argument list into an Options in one pass from left to right. Flags are settled at
 * once; the other options fetch their value through a lambda that moves the loop on. Unfit input
 * throws UsageError, and a repeated option keeps its last value.
 */
#include "runner/options.h"

#include <charconv>

namespace runner {
namespace {

std::uint64_t parse_count(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // For an unsigned value from_chars takes no sign or leading space, and it reports overflow;
  // comparing stop with end also refuses trailing text, as in 12x.
  if (text.empty() || error != std::errc{} || stop != end) {
    throw UsageError("--max-reads needs a whole number, not '" + std::string(text) + "'");
  }
  return value;
}

}  // namespace

Options parse_options(std::span<const std::string_view> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view option = args[i];
    if (option == "--flight-only") {
      options.flight_only = true;
      continue;
    }
    if (option == "--reduce-flashing") {
      options.reduce_flashing = true;
      continue;
    }
    auto value = [&]() -> std::string {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        throw UsageError(std::string(option) + " needs a value");
      }
      // Advances the loop's own index, so the value is not read again as an option.
      return std::string(args[++i]);
    };
    if (option == "--tape") {
      std::string file = value();
      options.tape = file == "-" ? std::nullopt : std::optional(file);
    } else if (option == "--trace") {
      options.trace = value();
    } else if (option == "--frames") {
      options.frames = value();
    } else if (option == "--png") {
      options.png = value();
    } else if (option == "--max-reads") {
      options.max_reads = parse_count(value());
    } else {
      throw UsageError("unknown option '" + std::string(option) + "'");
    }
  }
  return options;
}

}  // namespace runner
