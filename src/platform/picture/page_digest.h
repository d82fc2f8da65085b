// A digest of a page of colour numbers: the CRC-32 that zlib and PNG files use, so a
// script can compare the pages a window showed with frame dumps of the same keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

namespace page_digest_detail {
constexpr std::uint32_t polynomial = 0xEDB88320;  // reflected

constexpr std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? polynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> table = make_table();
}  // namespace page_digest_detail

constexpr std::uint32_t page_digest(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFF;
  for (const std::uint8_t byte : bytes) c = page_digest_detail::table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFF;
}

}  // namespace platform
