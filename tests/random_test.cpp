#include "devices/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The first values of a run, worked from the generator's rule by hand:
// 327,680 * 16,598,013 + 12,820,163 mod 2^24 = 11,837,123, and so on.
TEST(RandomUnit, FirstValuesOfARun) {
  devices::RandomUnit random;
  const double expected[] = {0.7055475, 0.5334240, 0.5795186, 0.2895625,
                             0.3019480, 0.7747401, 0.0140176, 0.7607236};
  for (double value : expected) EXPECT_NEAR(random.random_unit(), value, 5e-8);
}

TEST(RandomUnit, FirstValueIsExact) {
  devices::RandomUnit random;
  EXPECT_EQ(random.random_unit(), 11'837'123.0f / 16'777'216.0f);
}

TEST(RandomUnit, ValuesStayBelowOneAndSequenceRunsThrough2To24States) {
  devices::RandomUnit random;
  const std::uint32_t first = random.state();
  std::uint32_t period = 0;
  do {
    ASSERT_LT(random.random_unit(), 1.0f);
    ++period;
  } while (random.state() != first && period <= (1u << 24));
  EXPECT_EQ(period, 1u << 24);  // a full-period generator: every 24-bit state once
}

}  // namespace
