#include "runner/trace_writer.h"

#include <array>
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
  const flight::GameState& g = game.state;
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
  // The score, the corners, the anchor and a new first section change nearly every frame.
  put("],\"score\":");
  put_new_real(g.score);
  put(",\"shield\":");
  put_real(g.shield);
  put(",\"corners\":[");
  for (int i = 0; i < 4; ++i) {
    if (i > 0) put(",");
    put_new_real(frame.corners[i]);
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
  put_new_real(frame.anchor_y);
  put(",\"trench_x\":");
  put_sections(g.trench_x, trench_x_text_);
  put(",\"trench_y\":");
  put_sections(g.trench_y, trench_y_text_);
  put("}");
  end_line();
}

// An array that is the last frame's moved one section nearer (the trench advanced and was
// not steered along this axis) takes that frame's text after its new first value.
void TraceWriter::put_sections(const Sections& values, SectionsText& last) {
  constexpr std::size_t n = flight::SECTION_COUNT;
  const SectionsText::Text& last_text = last.texts[last.last];
  const SectionsText::Ends& last_ends = last.ends[last.last];
  SectionsText::Text& text = last.texts[last.last ^ 1];
  SectionsText::Ends& ends = last.ends[last.last ^ 1];
  std::size_t length = 0;
  const auto append = [&](float value) { length += kept_text(value, text.data() + length); };
  text[length++] = '[';
  // The same bits print the same text (and 0 and -0 do not), so the bits are compared.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  if (last.valid && std::memcmp(&values[2], &last.values[1], (n - 1) * sizeof(float)) == 0) {
    length += single_text(values[1], text.data() + length);
    ends[1] = static_cast<std::uint16_t>(length);
    text[length++] = ',';
    const std::size_t moved_by = length - 1;  // the old text from its first value on
    std::memcpy(text.data() + length, last_text.data() + 1, last_ends[n - 1] - 1);
    for (std::size_t i = 2; i <= n; ++i)
      ends[i] = static_cast<std::uint16_t>(last_ends[i - 1] + moved_by);
    length = ends[n];
  } else {
    for (std::size_t i = 1; i <= n; ++i) {
      if (i > 1) text[length++] = ',';
      append(values[i]);
      ends[i] = static_cast<std::uint16_t>(length);
    }
  }
  text[length++] = ']';
  put({text.data(), length});
  last.last ^= 1;
  last.values = values;
  last.valid = true;
}

void TraceWriter::finish(std::string_view end_word) {
  put("{\"end\":\"");
  put(end_word);
  put("\"}");
  end_line();
  write_out();
  if (out_ != nullptr) std::fflush(out_);
}

void TraceWriter::put_whole(std::uint64_t value) {
  std::array<char, 24> text;
  auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  put({text.data(), static_cast<std::size_t>(result.ptr - text.data())});
}

// Most reals of a frame were in the frame before, one section farther or one steering
// step away, so their texts are kept by value and made once.
// A text that is made goes to `out` first and is kept from there, so that the line
// does not wait for it to be stored and read back.
std::size_t TraceWriter::kept_text(float value, char* out) {
  const auto bits = __builtin_bit_cast(std::uint32_t, value);
  KeptText& kept = kept_texts_[(bits * 0x9E37'79B1u) >> (32 - kept_texts_bits)];
  if (kept.bits != bits) {
    const std::size_t length = single_text(value, out);
    std::memcpy(kept.text.data(), out, single_text_capacity);
    kept.bits = bits;
    kept.length = static_cast<std::uint8_t>(length);
    return length;
  }
  std::memcpy(out, kept.text.data(), single_text_capacity);
  return kept.length;
}

void TraceWriter::put_real(float value) {
  make_room(single_text_capacity);
  used_ += kept_text(value, pending_.data() + used_);
}

// Lines go out in large writes: a long replay writes hundreds of megabytes.
void TraceWriter::end_line() {
  put("\n");
  if (used_ >= write_size) write_out();
}

void TraceWriter::write_out() {
  if (lines_ == nullptr) {
    std::fwrite(pending_.data(), 1, used_, out_);
  } else if (written_.ok()) {
    written_ = lines_->add_lines({pending_.data(), used_});
  }
  used_ = 0;
}

void TraceWriter::grow(std::size_t bytes) { pending_.resize(used_ + bytes + write_size); }

}  // namespace runner
