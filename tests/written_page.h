// A reference picture for text tests: a blank mode 7 page with the given texts
// written at column 1 of the given rows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/devices.h"
#include "platform/headless/headless_platform.h"

inline std::vector<std::uint8_t> page_with(const std::vector<std::pair<int, std::string>>& lines) {
  platform::headless::HeadlessPlatform platform;
  devices::Devices d(platform);
  d.screen.set_screen_mode(7);
  for (const auto& [row, text] : lines) {
    d.text.locate_cursor(row, 1);
    d.text.write(text);
  }
  const auto page = d.screen.page(0);
  return {page.begin(), page.end()};
}
