// The game's one random sequence: a 24-bit linear congruential generator that
// starts from the same state in every run and is never reseeded.
#pragma once

#include <cstdint>

namespace devices {

class RandomUnit {
 public:
  static constexpr std::uint32_t start_state = 327'680;    // 050000h
  static constexpr std::uint32_t multiplier = 16'598'013;  // FD43FDh
  static constexpr std::uint32_t increment = 12'820'163;   // C39EC3h

  // The next value r, 0 <= r < 1: the new state / 2^24, exact in single precision.
  float random_unit() {
    state_ = (state_ * multiplier + increment) & 0xFF'FFFFu;
    return static_cast<float>(state_) * 0x1p-24f;
  }
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = start_state;
};

}  // namespace devices
