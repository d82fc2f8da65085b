// The trace's reals: single_text must write exactly what printf's "%.9g" writes (here,
// the general formatting with nine digits). Every one of the 2^32 singles was checked
// once when it was written; this keeps the edges and a spread of bit patterns.
#include "runner/single_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string general(float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
  return {text, result.ptr};
}

std::string fast(float value) {
  std::array<char, runner::single_text_capacity> text;
  return {text.data(), runner::single_text(value, text)};
}

TEST(SingleText, WritesWhatNineDigitGeneralFormattingWrites) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float edges[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         0.5f,
                         320.0f,
                         16777216.0f,
                         123456789.0f,
                         999999999.0f,
                         999999999.5f,
                         1e9f,
                         1e10f,
                         3.4028235e38f,
                         1e-4f,
                         9.99999975e-5f,
                         1e-5f,
                         0.00736176968f,
                         -0.39896822f,
                         221.38591f,
                         1e-23f,
                         1e-30f,
                         1.4e-45f,
                         1.17549435e-38f,
                         inf,
                         -inf,
                         std::numeric_limits<float>::quiet_NaN()};
  for (const float v : edges) EXPECT_EQ(fast(v), general(v)) << general(v);
  // A spread over every exponent and sign: a step that is prime to 2^32.
  std::uint32_t bits = 0;
  for (int n = 0; n < 1'000'000; ++n, bits += 4'294'967'291u / 997u * 2u + 1u) {
    const auto v = std::bit_cast<float>(bits);
    if (fast(v) != general(v))
      FAIL() << "bits " << bits << ": " << fast(v) << " for " << general(v);
  }
}

// Where the way the text is made changes: each side of every power of ten (where the
// first digit's exponent changes, and with it where the point goes) and of every power
// of two (a binade, and the ends of the quicker way through 2^-13 to 2^23), both signs.
TEST(SingleText, WritesWhatGeneralFormattingWritesAtEveryEdge) {
  std::vector<float> edges;
  for (int y = -45; y <= 38; ++y)
    edges.push_back(std::strtof(("1e" + std::to_string(y)).c_str(), nullptr));
  for (int b = -149; b <= 127; ++b) edges.push_back(std::ldexp(1.0f, b));
  for (const float edge : edges) {
    float v = edge;
    for (int i = 0; i < 3; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 7; ++i, v = std::nextafter(v, std::numeric_limits<float>::infinity())) {
      EXPECT_EQ(fast(v), general(v)) << general(v);
      EXPECT_EQ(fast(-v), general(-v)) << general(-v);
    }
  }
}

// Texts whose last digit that is not zero falls at every place, for every place of the
// point: n * 10^z for n of one to nine digits, and halves, quarters and so on (exact
// in binary, so their digits end early) scaled to every exponent the point covers.
TEST(SingleText, EndsAtItsLastDigitThatIsNotZero) {
  for (const std::uint32_t n :
       {1u, 7u, 12u, 305u, 4096u, 10'001u, 123'456u, 9'000'009u, 16'777'215u}) {
    for (float v = static_cast<float>(n); v < 1e10f; v *= 10.0f) {
      EXPECT_EQ(fast(v), general(v)) << general(v);
      EXPECT_EQ(fast(-v), general(-v)) << general(-v);
    }
  }
  for (int k = 1; k <= 24; ++k) {
    for (const int odd : {1, 3, 5, 127}) {
      for (int scale = -16; scale <= 24; ++scale) {
        const float v = std::ldexp(static_cast<float>(odd), scale - k);
        EXPECT_EQ(fast(v), general(v)) << general(v);
        EXPECT_EQ(fast(-v), general(-v)) << general(-v);
      }
    }
  }
}

}  // namespace
