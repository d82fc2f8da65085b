// Text output on the graphics screen: the cursor, the fit rule, wrapping and scrolling.
#include "devices/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "devices/errors.h"
#include "devices/font.h"

namespace devices {
namespace {

constexpr int cell_width_px = 8;
constexpr int glyph_height_px = 8;  // mode 9's taller cells are blank below the glyph
constexpr int start_up_columns = 80;
constexpr int highest_colour = 15;

// Each glyph row byte spread over eight pixels: 0xFF where the bit is set, leftmost
// first in memory, so a row of a cell is one 8-byte store. (The builtin is std::bit_cast
// for the WebAssembly build's C++ library, which lacks it.)
constexpr std::array<std::uint64_t, 256> row_masks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, cell_width_px> row{};
    for (int x = 0; x < cell_width_px; ++x) row[x] = (bits >> (7 - x)) & 1 ? 0xFF : 0x00;
    masks[bits] = __builtin_bit_cast(std::uint64_t, row);
  }
  return masks;
}();
constexpr std::uint64_t every_byte = 0x0101'0101'0101'0101;

}  // namespace

int Text::line_width() const {
  return screen_.mode() == 0 ? start_up_columns : screen_.info().text_columns;
}

platform::TypingCursor Text::typing_cursor(platform::TypingMode mode) {
  if (screen_.mode() == 0) return {};
  const TextCursor& at = screen_.cursor();
  const int height = screen_.info().cell_height;
  return {mode, (std::min(at.column, line_width()) - 1) * cell_width_px, (at.row - 1) * height,
          cell_width_px, height};
}

void Text::locate_cursor(std::optional<int> row, std::optional<int> column) {
  if (row && (*row < 1 || *row > text_rows)) fail(Error::illegal_function_call);
  if (column && (*column < 1 || *column > line_width())) fail(Error::illegal_function_call);
  TextCursor& cursor = screen_.cursor();
  if (row) cursor.row = *row;
  if (column) cursor.column = *column;
}

void Text::set_text_colour(int colour) {
  if (colour < 0 || colour > highest_colour) fail(Error::illegal_function_call);
  screen_.set_text_colour_value(colour);
}

void Text::print_text(std::string_view text, bool line_end_after) {
  const TextCursor& cursor = screen_.cursor();
  const int columns_left = line_width() - cursor.column + 1;  // 0 at the pending position
  if (static_cast<int>(text.size()) > columns_left && cursor.column != 1) line_end();
  write(text);
  if (line_end_after) line_end();
}

// A whole number's text needs no string: none is made for the score of every frame, nor
// kept alive across the printing (on WebAssembly such a call goes through JavaScript, to
// free the string should the printing end the program).
void Text::print_number(float value, bool line_end_after) {
  std::array<char, whole_number_text_capacity> whole;
  if (const std::size_t length = whole_number_text(value, whole)) {
    print_text({whole.data(), length}, line_end_after);
    return;
  }
  print_text(number_text(value), line_end_after);
}

void Text::write(std::string_view text) {
  for (char c : text) write_char(static_cast<unsigned char>(c));
}

void Text::write_char(unsigned char code) {
  if (screen_.cursor().column > line_width()) line_end();
  TextCursor& cursor = screen_.cursor();
  draw_glyph(code, cursor);
  ++cursor.column;
}

void Text::line_end() {
  TextCursor& cursor = screen_.cursor();
  cursor.column = 1;
  if (cursor.row >= text_window_bottom) {
    scroll_window();
    cursor.row = text_window_bottom;
  } else {
    ++cursor.row;
  }
}

// The glyph in the text colour, the rest of the cell in colour 0, whole rows at a time.
void Text::draw_glyph(unsigned char code, const TextCursor& at) {
  if (screen_.mode() == 0) return;  // the start-up text display has no pages to draw on
  const ModeInfo& info = screen_.info();
  const std::uint64_t ink = every_byte * static_cast<std::uint64_t>(screen_.text_colour());
  const Glyph& shape = glyph(code);
  std::uint8_t* cell = screen_.active_pixels().data() +
                       (at.row - 1) * info.cell_height * info.width +
                       (at.column - 1) * cell_width_px;
  for (int y = 0; y < glyph_height_px; ++y, cell += info.width) {
    const std::uint64_t row = row_masks[shape[y]] & ink;
    std::memcpy(cell, &row, cell_width_px);
  }
  for (int y = glyph_height_px; y < info.cell_height; ++y, cell += info.width)
    std::memset(cell, 0, cell_width_px);
}

// Text rows 1 to 24 of the active page move up one text row; row 24 is blanked and
// row 25 stays. A scroll that the player sees is paced by the platform.
void Text::scroll_window() {
  if (screen_.mode() == 0) return;
  const ModeInfo& info = screen_.info();
  const std::size_t text_row_bytes = static_cast<std::size_t>(info.cell_height) * info.width;
  std::uint8_t* page = screen_.active_pixels().data();
  std::memmove(page, page + text_row_bytes, text_row_bytes * (text_window_bottom - 1));
  std::memset(page + text_row_bytes * (text_window_bottom - 1), 0, text_row_bytes);
  if (screen_.active_page() == screen_.visible_page()) screen_.show(platform::Show::scroll);
}

}  // namespace devices
