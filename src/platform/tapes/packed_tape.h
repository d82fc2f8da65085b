// A tape's entries packed for replaying: the step from the last entry's read number and
// the key, about two bytes a stroke against a TapeEntry's 48, so that a replay of hours
// of play holds its tape in a few bytes a stroke. It is read once, in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/tapes/tape.h"

namespace platform {

class PackedTape final : public TapeEntries {
 public:
  PackedTape() = default;
  PackedTape(const Tape& tape);  // NOLINT: every tape replays packed

  void expect(std::size_t entries) override;
  void add(std::uint64_t read, bool ctrl_break, std::string_view key) override;
  std::size_t size() const override { return entries_; }

  // The entries in order: whether every one is taken, the next one's read number, and
  // taking it: its key (empty for a Ctrl+Break) and whether it is a Ctrl+Break. The
  // key stays valid until the next call.
  bool all_taken() const { return next_ == bytes_.size() && !decoded_; }
  std::size_t taken() const { return taken_; }
  std::uint64_t next_read();
  std::string_view take(bool& ctrl_break);

 private:
  void decode();

  std::vector<std::uint8_t> bytes_;
  std::uint64_t last_read_ = 0;  // of the entry added last
  std::size_t entries_ = 0;
  // The next entry: where it starts (or, decoded, where the one after it starts).
  std::size_t next_ = 0;
  std::size_t taken_ = 0;
  bool decoded_ = false;  // the next entry is decoded into the fields below
  std::uint64_t read_ = 0;
  bool ctrl_break_ = false;
  std::array<char, 2> key_bytes_{};  // a character, or 0 and a scan code
  std::size_t key_size_ = 0;
  std::size_t other_key_ = 0;  // where another key string's bytes start; 0: in key_bytes_
};

// As tape_of_file, packed.
PackedTape packed_tape_of_file(const FileRead& read, std::string_view name);

}  // namespace platform
