// The tape reader on arbitrary text: it reads a tape or fails with a TapeError, and a tape
// it reads is written back by format_tape as text that reads as the same tape again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/tapes/tape.h"

namespace {

bool same_tape(const platform::Tape& a, const platform::Tape& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].read != b[i].read || a[i].ctrl_break != b[i].ctrl_break || a[i].bytes != b[i].bytes) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::Tape;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Tape tape;
  try {
    tape = platform::parse_tape(text);
  } catch (const platform::TapeError&) {
    return 0;
  }
  std::uint64_t last_read = 0;
  for (const platform::TapeEntry& entry : tape) {
    fuzz::check(entry.read >= last_read, "reads never go back");
    fuzz::check(entry.ctrl_break          ? entry.bytes.empty()
                : entry.bytes.size() == 1 ? entry.bytes[0] != '\0'
                                          : entry.bytes.size() == 2 && entry.bytes[0] == '\0',
                "a stroke is one character from 1, or 0 and a scan code");
    last_read = entry.read;
  }
  const std::string written = platform::format_tape(tape);
  Tape read_back;
  try {
    read_back = platform::parse_tape(written);
  } catch (const platform::TapeError&) {
    fuzz::check(false, "a written tape reads back");
  }
  fuzz::check(same_tape(read_back, tape), "a written tape reads back as the same tape");
  return 0;
}
