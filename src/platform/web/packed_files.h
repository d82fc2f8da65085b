// The files packed into the build (made from assets/ when the page is built).
#pragma once

#include <optional>
#include <string_view>

namespace platform::web {

// The packed file of that name, if there is one.
std::optional<std::string_view> packed_file(std::string_view name);

}  // namespace platform::web
