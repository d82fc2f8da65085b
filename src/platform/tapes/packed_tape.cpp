#include "platform/tapes/packed_tape.h"

#include <stdexcept>

namespace platform {
namespace {

// Each entry: a first byte of its kind (the low two bits), the low five bits of the step
// from the last read number and, in the top bit, whether more bytes of the step follow
// (seven bits a byte, lowest first); then the key: one byte for a character or a scan
// code, none for a Ctrl+Break, a length and the bytes for any other key string.
enum Kind : std::uint8_t { character = 0, extended = 1, ctrl_break_kind = 2, other = 3 };
constexpr std::uint8_t more_bit = 0x80;

}  // namespace

PackedTape::PackedTape(const Tape& tape) {
  for (const TapeEntry& entry : tape) add(entry.read, entry.ctrl_break, entry.bytes);
}

void PackedTape::expect(std::size_t entries) { bytes_.reserve(2 * entries); }

void PackedTape::add(std::uint64_t read, bool ctrl_break, std::string_view key) {
  if (key.size() > 255) throw std::length_error("a key string of a tape is at most two bytes");
  Kind kind = other;
  if (ctrl_break) {
    kind = ctrl_break_kind;
  } else if (key.size() == 1 && key[0] != '\0') {
    kind = character;
  } else if (key.size() == 2 && key[0] == '\0') {
    kind = extended;
  }
  std::uint64_t step = read - last_read_;  // wraps for a read below the last one
  last_read_ = read;
  bytes_.push_back(static_cast<std::uint8_t>(kind | (step & 31) << 2 | (step > 31 ? more_bit : 0)));
  for (step >>= 5; step != 0; step >>= 7) {
    bytes_.push_back(static_cast<std::uint8_t>((step & 127) | (step > 127 ? more_bit : 0)));
  }
  if (kind == character) bytes_.push_back(static_cast<std::uint8_t>(key[0]));
  if (kind == extended) bytes_.push_back(static_cast<std::uint8_t>(key[1]));
  if (kind == other) {
    bytes_.push_back(static_cast<std::uint8_t>(key.size()));  // key strings are short
    bytes_.insert(bytes_.end(), key.begin(), key.end());
  }
  ++entries_;
}

void PackedTape::decode() {
  std::size_t at = next_;
  const std::uint8_t first = bytes_[at++];
  std::uint64_t step = first >> 2 & 31;
  bool more = (first & more_bit) != 0;
  for (int shift = 5; more; shift += 7) {
    const std::uint8_t byte = bytes_[at++];
    step |= static_cast<std::uint64_t>(byte & 127) << shift;
    more = (byte & more_bit) != 0;
  }
  read_ += step;
  const auto kind = static_cast<Kind>(first & 3);
  ctrl_break_ = kind == ctrl_break_kind;
  other_key_ = 0;
  switch (kind) {
    case character:
      key_bytes_[0] = static_cast<char>(bytes_[at++]);
      key_size_ = 1;
      break;
    case extended:
      key_bytes_ = {'\0', static_cast<char>(bytes_[at++])};
      key_size_ = 2;
      break;
    case ctrl_break_kind:
      key_size_ = 0;
      break;
    case other:
      key_size_ = bytes_[at++];
      other_key_ = at;
      at += key_size_;
      break;
  }
  next_ = at;
  decoded_ = true;
}

std::uint64_t PackedTape::next_read() {
  if (!decoded_) decode();
  return read_;
}

std::string_view PackedTape::take(bool& ctrl_break) {
  if (!decoded_) decode();
  decoded_ = false;
  ++taken_;
  ctrl_break = ctrl_break_;
  if (other_key_ != 0)
    return {reinterpret_cast<const char*>(bytes_.data() + other_key_), key_size_};
  return {key_bytes_.data(), key_size_};
}

PackedTape packed_tape_of_file(const FileRead& read, std::string_view name) {
  PackedTape tape;
  read_tape_file(read, name, tape);
  return tape;
}

}  // namespace platform
