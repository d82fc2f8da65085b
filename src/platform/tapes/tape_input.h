// Keys from a tape, released by the tape's rules; shared by the headless platform and
// the replay viewer so that a tape plays the same way in both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/platform.h"
#include "platform/tapes/packed_tape.h"

namespace platform {

constexpr std::uint64_t default_max_reads = 10'000'000;
// A replay in a window pauses so long before a waiting read's stroke, so that the page
// as it stands (a prompt, the name typed so far) can be followed.
constexpr std::int64_t replay_typing_pause_ns = ns_per_s / 8;

class TapeInput {
 public:
  explicit TapeInput(PackedTape tape, std::uint64_t max_reads = default_max_reads)
      : tape_(std::move(tape)), max_reads_(max_reads) {}

  // Before non-waiting read number `read`: releases every entry with READ <= read, in
  // tape order; read_limit once read reaches max_reads, else exhausted when no entry is
  // left (only a screen that a key must leave ends the run on that).
  InputState poll(std::uint64_t read, InputSink& sink);
  // A waiting read found the queue empty: releases the next entry whatever its READ;
  // exhausted when none is left.
  InputState wait(InputSink& sink);

  bool ended() const { return tape_.all_taken(); }
  // How many of the tape's entries have been released so far: they are its first ones.
  std::size_t released() const { return tape_.taken(); }

 private:
  void release_next(InputSink& sink);

  PackedTape tape_;
  std::uint64_t max_reads_;
};

}  // namespace platform
