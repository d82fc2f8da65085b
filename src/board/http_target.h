// A request's target as the routes take it: the path and the query's names and values,
// percent-decoded; none for a target that is no plain path (a NUL or a control byte once
// decoded, a bad escape, no leading slash).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace board {

struct Target {
  std::string path;
  std::multimap<std::string, std::string> query;
};

std::optional<Target> decode_target(std::string_view target);

}  // namespace board
