// The player's fighter seen from behind: tail fin, canopy, drooping wings with
// wingtip cannons, and two engine nozzles. One character per cell of the
// 61 x 38 box (dx 2 to 62 left to right, dy 1 to 38 top to bottom); '.' is not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace flight {

struct FighterCell {
  std::uint8_t dx;  // columns right of the anchor
  std::uint8_t dy;  // rows below the anchor
  std::uint8_t colour;
};

struct FighterInk {
  char symbol;
  std::uint8_t colour;
};

constexpr char fighter_empty = '.';
constexpr std::array<FighterInk, 7> fighter_inks = {{
    {'D', 8},   // dark grey
    {'L', 7},   // light grey
    {'W', 15},  // white
    {'C', 11},  // light cyan
    {'B', 9},   // light blue
    {'K', 0},   // black
    {'N', 1},   // blue
}};

constexpr int fighter_first_dx = 2;
constexpr int fighter_first_dy = 1;
constexpr int fighter_columns = 61;
constexpr int fighter_rows = 38;
constexpr int fighter_cell_count = 493;

constexpr std::array<std::string_view, fighter_rows> fighter_picture = {{
    "..............................W..............................",
    "..............................W..............................",
    "..............................W..............................",
    ".............................DWD.............................",
    ".............................DLD.............................",
    ".............................DLD.............................",
    ".............................DLD.............................",
    "............................DLLLD............................",
    "...........................DLWLWLD...........................",
    "..........................DLWLLLWLD..........................",
    ".........................DLBCWWWCBLD.........................",
    ".........................DBCWCCCWCBD.........................",
    "........................DLBCCCCCCCBLD........................",
    "........................DLBBCCCCCBBLD........................",
    "........................DLLLBCCCBLLLD........................",
    "........................DLLLLLLLLLLLD........................",
    ".........................DLLLLLLLLLD.........................",
    ".......................LLDLLLLLLLLLDLL.......................",
    ".....................LLDDDLLLLLLLLLDDDLL.....................",
    "WW................LWLDDDDDLLLLLLLLLDDDDDLWL................WW",
    "DW..............LLDDDDD..DLLLLLLLLLD..DDDDDLL..............WD",
    "DL...........LWLDDDDD....DLLLLLLLLLD....DDDDDLWL...........LD",
    "DL........LLLDDDDD.......DLLLLLLLLLD.......DDDDDLLL........LD",
    "DL......LWDDDDDD.........DLLLLLLLLLD.........DDDDDDWL......LD",
    "DL...LLLDDDDD...........DDWLDLLLDLWDD...........DDDDDLLL...LD",
    "DL.LWDDDDD..............DDKKDLLLDKKDD..............DDDDDWL.LD",
    "DLLDDDDD................DDKKDLLLDKKDD................DDDDDLLD",
    "DLDDD...................DDNNDLLLDNNDD...................DDDLD",
    "DLD.....................DDDDDLLLDDDDD.....................DLD",
    "DL......................DDDDDLLLDDDDD......................LD",
    "DL...........................DDD...........................LD",
    "DL.........................................................LD",
    "DL.........................................................LD",
    "DL.........................................................LD",
    "DL.........................................................LD",
    "DL.........................................................LD",
    "DD.........................................................DD",
    "DD.........................................................DD",
}};

namespace detail {

// Compile-time failures (a throw in a constant expression) for a malformed picture.
constexpr std::uint8_t fighter_colour(char symbol) {
  for (const FighterInk& ink : fighter_inks) {
    if (ink.symbol == symbol) return ink.colour;
  }
  throw "unknown symbol in fighter_picture";
}

constexpr std::array<FighterCell, fighter_cell_count> make_fighter_pixels() {
  std::array<FighterCell, fighter_cell_count> cells{};
  int count = 0;
  for (int column = 0; column < fighter_columns; ++column) {
    for (int row = 0; row < fighter_rows; ++row) {
      if (fighter_picture[row].size() != fighter_columns)
        throw "fighter_picture row of wrong width";
      const char symbol = fighter_picture[row][column];
      if (symbol == fighter_empty) continue;
      if (count == fighter_cell_count) throw "fighter_picture has too many cells";
      cells[count++] = {static_cast<std::uint8_t>(fighter_first_dx + column),
                        static_cast<std::uint8_t>(fighter_first_dy + row), fighter_colour(symbol)};
    }
  }
  if (count != fighter_cell_count) throw "fighter_picture has too few cells";
  return cells;
}

}  // namespace detail

// The cells in column order: dx ascending, and dy ascending within a column.
constexpr std::array<FighterCell, fighter_cell_count> fighter_pixels =
    detail::make_fighter_pixels();

// The same cells row by row, for plotting a row at once: each row's colours and a mask
// (0xFF where a cell is, 0 where none is, and 0 in the colours there), from dx 2 on,
// padded to whole 16-byte blocks.
constexpr std::size_t fighter_row_bytes = (fighter_columns + 15) / 16 * 16;
struct FighterRow {
  std::array<std::uint8_t, fighter_row_bytes> colours;
  std::array<std::uint8_t, fighter_row_bytes> mask;
};

namespace detail {

constexpr std::array<FighterRow, fighter_rows> make_fighter_rows() {
  std::array<FighterRow, fighter_rows> rows{};
  for (const FighterCell& cell : fighter_pixels) {
    FighterRow& row = rows[cell.dy - fighter_first_dy];
    row.colours[cell.dx - fighter_first_dx] = cell.colour;
    row.mask[cell.dx - fighter_first_dx] = 0xFF;
  }
  return rows;
}

}  // namespace detail

constexpr std::array<FighterRow, fighter_rows> fighter_rows_of_cells = detail::make_fighter_rows();

}  // namespace flight
