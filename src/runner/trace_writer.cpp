#include "runner/trace_writer.h"

#include <array>
#include <charconv>
#include <cstdio>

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
  std::fflush(out_);
}

void TraceWriter::put_whole(std::uint64_t value) {
  std::array<char, 24> text;
  auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  line_.append(text.data(), result.ptr);
}

void TraceWriter::put_real(float value) {
  // to_chars with a precision formats exactly as printf's %.9g does; the WebAssembly
  // build's C++ library has no to_chars for reals, and uses printf's.
  std::array<char, 32> text;
#ifdef __cpp_lib_to_chars
  auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 9);
  line_.append(text.data(), result.ptr);
#else
  const int length = std::snprintf(text.data(), text.size(), "%.9g", static_cast<double>(value));
  line_.append(text.data(), static_cast<std::size_t>(length));
#endif
}

void TraceWriter::end_line() {
  line_ += '\n';
  std::fwrite(line_.data(), 1, line_.size(), out_);
  line_.clear();
}

}  // namespace runner
