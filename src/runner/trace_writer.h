// The flight trace: one JSON object per flight frame, written as the frame ends,
// and a closing {"end":...} line. Each line is built in memory and written at once.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "flight/game_state.h"
#include "platform/headless/headless_platform.h"

namespace runner {

class TraceWriter final : public flight::FlightObserver {
 public:
  // Writes to `out` (not owned); the frame's notes come from the platform's log.
  TraceWriter(std::FILE* out, platform::headless::HeadlessPlatform& platform)
      : out_(out), platform_(platform) {}

  void flight_started(flight::Game& game) override;
  void frame_ended(flight::Game& game) override;
  // The last line: {"end":"WORD"}.
  void finish(std::string_view end_word);

 private:
  void put(std::string_view text) { line_ += text; }
  void put_whole(std::uint64_t value);
  void put_real(float value);  // %.9g: reads back as the same single
  void put_sections(const std::array<float, flight::SECTION_COUNT + 1>& values);  // 1 to 30
  void end_line();

  std::FILE* out_;
  platform::headless::HeadlessPlatform& platform_;
  std::string line_;
  std::int64_t flight_ = -1;
  std::uint64_t frame_ = 0;
};

}  // namespace runner
