// The page digest is the CRC-32 that scripts compute with zlib.
#include "platform/picture/page_digest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace platform {
namespace {

TEST(PageDigest, IsTheCrc32OfZlibAndPng) {
  constexpr std::array<std::uint8_t, 9> check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(page_digest(check), 0xCBF43926u);  // the CRC-32's check value
  EXPECT_EQ(page_digest({}), 0u);
  const std::array<std::uint8_t, 4> page = {0, 15, 15, 0};
  EXPECT_NE(page_digest(page), page_digest(std::array<std::uint8_t, 4>{0, 15, 0, 15}));
}

}  // namespace
}  // namespace platform
