// ExtendedReal and SoftwareReal against the x87 on any two operands: 20 bytes make two
// ten-byte values (made valid encodings: the leading bit set exactly when the exponent
// is not zero), and the first 16 two doubles, which SoftwareReal keeps in its double
// form, and whose sum it keeps exact where a double cannot hold it; every operation and
// conversion, of the values and of that sum, must give the x87's bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "x87_reference.h"

namespace {

long double operand(const std::uint8_t* bytes) {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&sign_exponent, bytes + 8, sizeof sign_exponent);
  constexpr std::uint64_t leading_bit = std::uint64_t{1} << 63;
  if ((sign_exponent & 0x7FFF) != 0)
    significand |= leading_bit;
  else
    significand &= ~leading_bit;
  return x87::to_long_double(devices::ExtendedReal::from_bits(significand, sign_exponent));
}

long double double_operand(const std::uint8_t* bytes) {
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!x87::available || size < 20) return 0;
  std::string difference = x87::difference(operand(data), operand(data + 10));
  if (difference.empty())
    difference = x87::difference(double_operand(data), double_operand(data + 8));
  if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
  fuzz::check(difference.empty(), "ExtendedReal gives the x87's bits");
  return 0;
}
