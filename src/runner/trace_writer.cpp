#include "runner/trace_writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "runner/single_text.h"

namespace runner {
namespace {

// Wall names in the order of flight::Wall.
constexpr std::array<std::string_view, 4> wall_names = {"left", "right", "ceiling", "floor"};

}  // namespace

void TraceWriter::flight_started(flight::Game&) {
  ++flight_;
  frame_ = 0;
  platform_.take_notes();  // notes from before the flight belong to no frame
}

void TraceWriter::frame_ended(flight::Game& game) {
  const flight::FrameReport& frame = game.frame;
  const flight::GameState& g = game.g;
  put("{\"flight\":");
  put_whole(static_cast<std::uint64_t>(flight_));
  put(",\"frame\":");
  put_whole(frame_++);
  put(",\"read\":");
  if (frame.read) {
    put_whole(*frame.read);
  } else {
    put("null");
  }
  put(",\"key\":[");
  for (std::size_t i = 0; i < frame.key.size(); ++i) {
    if (i > 0) put(",");
    put_whole(static_cast<unsigned char>(frame.key[i]));
  }
  put("],\"score\":");
  put_real(g.score);
  put(",\"shield\":");
  put_real(g.shield);
  put(",\"corners\":[");
  for (int i = 0; i < 4; ++i) {
    if (i > 0) put(",");
    put_real(frame.corners[i]);
  }
  put("],\"contacts\":[");
  for (int i = 0; i < frame.contact_count; ++i) {
    if (i > 0) put(",");
    put("\"");
    put(wall_names[static_cast<std::size_t>(frame.contacts[static_cast<std::size_t>(i)])]);
    put("\"");
  }
  put("],\"tones\":[");
  bool first = true;
  for (const platform::Note& note : platform_.take_notes()) {
    put(first ? "[" : ",[");
    first = false;
    put_whole(note.divisor);
    put(",");
    put_whole(note.periods);
    put("]");
  }
  put("],\"anchor_y\":");
  put_real(frame.anchor_y);
  put(",\"trench_x\":");
  put_sections(g.trench_x);
  put(",\"trench_y\":");
  put_sections(g.trench_y);
  put("}");
  end_line();
}

void TraceWriter::put_sections(const std::array<float, flight::SECTION_COUNT + 1>& values) {
  put("[");
  for (int i = 1; i <= flight::SECTION_COUNT; ++i) {
    if (i > 1) put(",");
    put_real(values[static_cast<std::size_t>(i)]);
  }
  put("]");
}

void TraceWriter::finish(std::string_view end_word) {
  put("{\"end\":\"");
  put(end_word);
  put("\"}");
  end_line();
  write_out();
  std::fflush(out_);
}

void TraceWriter::put_whole(std::uint64_t value) {
  std::array<char, 24> text;
  auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  put({text.data(), static_cast<std::size_t>(result.ptr - text.data())});
}

// Most reals of a frame were in the frame before, one section farther or one steering
// step away, so their texts are kept by value and made once.
void TraceWriter::put_real(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  KeptText& kept = kept_texts_[(bits * 0x9E37'79B1u) >> (32 - kept_texts_bits)];
  if (kept.bits != bits || kept.length == 0) {
    kept.bits = bits;
    kept.length = static_cast<std::uint8_t>(single_text(value, kept.text));
  }
  make_room(single_text_capacity);
  std::memcpy(pending_.data() + used_, kept.text.data(), single_text_capacity);
  used_ += kept.length;
}

// Lines go out in large writes: a long replay writes hundreds of megabytes.
void TraceWriter::end_line() {
  put("\n");
  if (used_ >= write_size) write_out();
}

void TraceWriter::write_out() {
  std::fwrite(pending_.data(), 1, used_, out_);
  used_ = 0;
}

void TraceWriter::grow(std::size_t bytes) { pending_.resize(used_ + bytes + write_size); }

}  // namespace runner
