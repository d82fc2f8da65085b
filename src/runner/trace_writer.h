// The flight trace: one JSON object per flight frame, written as the frame ends,
// and a closing {"end":...} line. Lines are gathered in memory and written a megabyte
// at a time; finish writes the rest.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "flight/game_state.h"
#include "platform/files/file_store.h"
#include "platform/headless/headless_platform.h"
#include "runner/single_text.h"

namespace runner {

class TraceWriter final : public flight::FlightObserver {
 public:
  // Writes to `out` (not owned); the frame's notes come from the platform's log.
  TraceWriter(std::FILE* out, platform::headless::HeadlessPlatform& platform)
      : out_(out), platform_(platform), kept_texts_(std::size_t{1} << kept_texts_bits) {}
  // Writes whole lines to `lines` (not owned); after a write that fails (a full disk) it
  // writes no more, and written() says why.
  TraceWriter(platform::LineFile& lines, platform::headless::HeadlessPlatform& platform)
      : TraceWriter(static_cast<std::FILE*>(nullptr), platform) {
    lines_ = &lines;
  }
  const platform::FileResult& written() const { return written_; }

  void flight_started(flight::Game& game) override;
  void frame_ended(flight::Game& game) override;
  // The last line: {"end":"WORD"}.
  void finish(std::string_view end_word);

 private:
  void put(std::string_view text) {
    make_room(text.size());
    std::memcpy(pending_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void make_room(std::size_t bytes) {
    if (pending_.size() - used_ < bytes) [[unlikely]]
      grow(bytes);
  }
  void grow(std::size_t bytes);
  void put_whole(std::uint64_t value);
  // %.9g: reads back as the same single. put_real keeps the text for the reals that
  // come again; put_new_real makes it each time, for those that seldom do.
  void put_real(float value);
  void put_new_real(float value) {
    make_room(single_text_capacity);
    used_ += single_text(value, pending_.data() + used_);
  }
  using Sections = std::array<float, flight::SECTION_COUNT + 1>;
  // The texts of recent reals, by the bits of the single; each entry starts as that of
  // 0, so that the bits alone tell a kept text. The text first and the entries 32 bytes
  // apart: no copy of a text crosses a cache line.
  struct alignas(32) KeptText {
    std::array<char, single_text_capacity> text = {'0'};
    std::uint32_t bits = 0;
    std::uint8_t length = 1;
  };
  // One offset array's text as the last frame wrote it, "[v1,...,v30]", and the one
  // before: each frame writes its text where the one before it was.
  struct SectionsText {
    // Room for every value at its longest and a whole single_text_capacity copy at the end.
    using Text = std::array<char, 2 + flight::SECTION_COUNT*(single_text_capacity + 1)>;
    using Ends = std::array<std::uint16_t, flight::SECTION_COUNT + 1>;  // where values end
    std::array<Text, 2> texts;
    std::array<Ends, 2> ends;
    std::size_t last = 0;  // which of texts and ends is the last frame's
    Sections values;
    bool valid = false;
  };
  // Writes the text of `value` to `out` (room for single_text_capacity bytes), kept or
  // made and kept, and returns its length.
  std::size_t kept_text(float value, char* out);
  void put_sections(const Sections& values, SectionsText& last);  // 1 to 30
  void end_line();
  void write_out();  // everything not yet written

  std::FILE* out_;
  platform::LineFile* lines_ = nullptr;
  platform::FileResult written_;
  platform::headless::HeadlessPlatform& platform_;
  static constexpr int kept_texts_bits = 12;
  static constexpr std::size_t write_size = 1 << 20;
  std::vector<char> pending_;  // lines not yet written: the first used_ bytes
  std::size_t used_ = 0;
  std::vector<KeptText> kept_texts_;
  SectionsText trench_x_text_, trench_y_text_;
  std::int64_t flight_ = -1;
  std::uint64_t frame_ = 0;
};

}  // namespace runner
