/*
 * Checks how text is drawn and how the cursor moves, on the headless platform. Every test starts
 * in mode 7, with 40 columns and 25 rows of 8 by 8 pixel cells, then moves the cursor and prints
 * through d.text. Results are read back from the page's pixels, from the cursor or from the
 * recorded shows. Rows 1 to 24 scroll as a window while row 25 stays put, and many of the expected
 * positions follow from that.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "devices/font.h"
#include "pixel_picture.h"
#include "platform/headless/headless_platform.h"

namespace {

using devices::TextCursor;

class TextTest : public testing::Test {
 protected:
  TextTest() {
    d.screen.set_screen_mode(7);
    platform.on_show([this](const std::uint8_t*, int, int, const platform::Palette&,
                            platform::Show why) { shows.push_back(why); });
  }

  TextCursor cursor() { return d.screen.cursor(); }
  void locate(int row, int column) { d.text.locate_cursor(row, column); }

  // The cell at (row, column) holds `code`'s glyph in `colour` on colour 0.
  testing::AssertionResult cell_shows(int row, int column, unsigned char code, int colour) {
    // Reads the page being drawn on, which need not be the one on view.
    const auto page = d.screen.page(d.screen.active_page());
    const int width = d.screen.width();
    const int cell_height = d.screen.info().cell_height;
    const devices::Glyph& shape = devices::glyph(code);
    for (int y = 0; y < cell_height; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Bit 7 of a glyph row is its leftmost pixel. Glyphs have 8 rows, so the y < 8 test must
        // come before shape[y]; the lower rows of a 14-row cell are expected blank.
        const bool ink = y < 8 && (shape[y] >> (7 - x)) & 1;
        const int expected = ink ? colour : 0;
        // Rows and columns count from 1, pixels from 0. In mode 7 the cell (3, 2) starts at (2 *
        // 8) * 320 + 8 = 5128.
        const int actual = page[((row - 1) * cell_height + y) * width + (column - 1) * 8 + x];
        if (actual != expected)
          return testing::AssertionFailure()
                 << "cell (" << row << ", " << column << ") pixel (" << x << ", " << y << ") is "
                 << actual << ", not " << expected;
      }
    }
    return testing::AssertionSuccess();
  }

  // Declared before d, which is built on a reference to it and so must be destroyed first.
  platform::headless::HeadlessPlatform platform;
  devices::Devices d{platform};
  std::vector<platform::Show> shows;
};

TEST_F(TextTest, CharacterFillsItsWholeCellAndNothingElse) {
  for (int colour : {4, 15, 0}) {  // colour 0: invisible text that still blanks its cells
    // With the page filled with one marker byte, any pixel that differs afterwards was written by
    // the text code, even one written as colour 0.
    pixel_picture::poison(d.screen.active_pixels());
    d.text.set_text_colour(colour);
    locate(3, 2);
    d.text.write_char('A');
    EXPECT_TRUE(cell_shows(3, 2, 'A', colour)) << "colour " << colour;
    // One cell is 8 * 8 = 64 pixels, so a larger count means that a neighbour was touched.
    EXPECT_EQ(pixel_picture::count_other_than(d.screen.page(0), pixel_picture::poison_byte), 64);
  }
}

TEST_F(TextTest, ModeNineCellsAreFourteenRowsWithTheGlyphOnTop) {
  d.screen.set_screen_mode(9);
  pixel_picture::poison(d.screen.active_pixels());
  // The bottom right cell. Filling the last column must not wrap or scroll at once, or the pixel
  // count below would change.
  locate(25, 80);
  d.text.write_char('W');
  EXPECT_TRUE(cell_shows(25, 80, 'W', 15));
  EXPECT_EQ(pixel_picture::count_other_than(d.screen.page(0), pixel_picture::poison_byte), 8 * 14);
}

// One printing call and the cursor position it must leave, on the 40-column screen of mode 7.
struct CursorCase {
  const char* name;
  int row, column;  // where printing starts
  enum { print, write, number } how;
  std::string text;  // for number: ignored
  bool line_end;
  // Column 41 means that the row is full and the move to the next row is still pending.
  int end_row, end_column;  // the cursor afterwards
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.name; }

// Printed items move to a new row if they do not fit: "abcde" at column 37 needs 5 cells where 4
// are left, so it starts on row 4 and ends at column 6. Plain write splits it instead, leaving "e"
// on row 4 and the cursor at column 2. An item already at column 1 cannot gain by moving, so 100
// characters wrap as 40 + 40 + 20 and end at row 3, column 21.
const CursorCase cursor_cases[] = {
    {"full_row_then_line_end_moves_once", 1, 1, CursorCase::print, std::string(40, 'x'), true, 2,
     1},
    {"full_row_leaves_cursor_pending", 1, 1, CursorCase::print, std::string(40, 'x'), false, 1, 41},
    {"item_too_long_for_the_row_moves_first", 3, 37, CursorCase::print, "abcde", false, 4, 6},
    {"item_that_just_fits_stays", 3, 37, CursorCase::print, "abcd", false, 3, 41},
    {"write_has_no_fit_rule_and_wraps", 3, 37, CursorCase::write, "abcde", false, 4, 2},
    {"long_item_from_column_one_wraps", 1, 1, CursorCase::print, std::string(100, 'x'), false, 3,
     21},
    {"score_at_row_two", 2, 1, CursorCase::number, "", true, 3, 1},
    {"line_end_on_row_25_scrolls_to_24", 25, 7, CursorCase::print, "", true, 24, 1},
    {"line_end_on_row_23_moves_down", 23, 7, CursorCase::print, "", true, 24, 1},
    {"long_item_at_the_bottom_scrolls", 24, 1, CursorCase::print, std::string(50, 'x'), false, 24,
     11},
};

class TextCursorTest : public TextTest, public testing::WithParamInterface<CursorCase> {};

TEST_P(TextCursorTest, EndsWhereExpected) {
  const CursorCase& c = GetParam();
  locate(c.row, c.column);
  switch (c.how) {
    case CursorCase::print:
      d.text.print_text(c.text, c.line_end);
      break;
    case CursorCase::write:
      d.text.write(c.text);
      break;
    case CursorCase::number:
      // The number is fixed because its length does not matter here: the line end puts the cursor
      // back at column 1.
      d.text.print_number(150, c.line_end);
      break;
  }
  EXPECT_EQ(cursor().row, c.end_row);
  EXPECT_EQ(cursor().column, c.end_column);
}

// The case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextCursorTest, testing::ValuesIn(cursor_cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TextTest, FromThePendingPositionTheNextItemStartsOnTheNextRow) {
  d.text.print_text(std::string(40, 'x'), false);
  // Poisoned after the full row is printed, so the count below covers only the second item: two
  // cells, 2 * 64 = 128 pixels.
  pixel_picture::poison(d.screen.active_pixels());
  d.text.print_text("Ab", false);
  EXPECT_TRUE(cell_shows(2, 1, 'A', 15));
  EXPECT_TRUE(cell_shows(2, 2, 'b', 15));
  EXPECT_EQ(pixel_picture::count_other_than(d.screen.page(0), pixel_picture::poison_byte), 128);
}

TEST_F(TextTest, ScoreIsWrittenFromColumnOneOfRowTwo) {
  locate(2, 1);
  d.text.print_number(1234, true);  // " 1234 "
  const std::string text = " 1234 ";
  // The line end on row 2 does not scroll, so the digits are still on the row where they were
  // printed.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(cell_shows(2, 1 + i, text[i], 15));
}

// Pixel row y holds colour y / 8 % 16 + a marker, so every text row is told apart.
TEST_F(TextTest, LineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  // Colours run from 1 to 15, which leaves 0 to mean a blanked row, and adjacent text rows always
  // differ.
  auto pixels = d.screen.active_pixels();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = static_cast<std::uint8_t>((y / 8) % 15 + 1);
  locate(24, 1);
  d.text.line_end();
  const auto page = d.screen.page(0);
  for (int y = 0; y < 200; ++y) {
    const int expected = y < 184 ? ((y + 8) / 8) % 15 + 1 : y < 192 ? 0 : (y / 8) % 15 + 1;
    // Samples every 53rd pixel, up to x = 318; the right edge is checked separately below.
    for (int x = 0; x < 320; x += 53) ASSERT_EQ(page[y * 320 + x], expected) << "row " << y;
    ASSERT_EQ(page[y * 320 + 319], expected) << "row " << y;
  }
  EXPECT_EQ(cursor().row, 24);
  EXPECT_EQ(cursor().column, 1);
}

TEST_F(TextTest, WrappedTextScrollsAtTheBottom) {
  locate(24, 1);
  std::string text;
  // The letters repeat after 26: the 40th is index 39, 39 % 26 = 13, 'N', and the 50th is index
  // 49, 'X'.
  for (int i = 0; i < 50; ++i) text += static_cast<char>('A' + i % 26);
  d.text.print_text(text, false);
  EXPECT_TRUE(cell_shows(23, 1, 'A', 15));  // the first 40 moved up with the window
  EXPECT_TRUE(cell_shows(23, 40, 'N', 15));
  EXPECT_TRUE(cell_shows(24, 1, 'O', 15));  // the 41st character
  EXPECT_TRUE(cell_shows(24, 10, 'X', 15));
  EXPECT_TRUE(cell_shows(24, 11, ' ', 0));  // blank after the scroll
}

TEST_F(TextTest, OnlyAScrollOfTheVisiblePageIsShown) {
  locate(24, 1);
  d.text.line_end();
  // Exactly one show is expected, so a second one for the same line end would fail too.
  EXPECT_EQ(shows, std::vector{platform::Show::scroll});

  // Cleared before the mode change, so that call must not show anything either.
  shows.clear();
  d.screen.set_screen_mode(7, 0, 1);  // drawing on page 0 while page 1 is shown
  locate(24, 1);
  d.text.line_end();
  EXPECT_TRUE(shows.empty());
}

TEST_F(TextTest, LocateKeepsOmittedValuesAndRejectsCellsOffTheScreen) {
  locate(5, 9);
  d.text.locate_cursor(24);
  EXPECT_EQ(cursor().row, 24);
  EXPECT_EQ(cursor().column, 9);
  d.text.locate_cursor(std::nullopt, 40);
  EXPECT_EQ(cursor().row, 24);
  EXPECT_EQ(cursor().column, 40);

  // Mostly one step beyond an edge of the 25 by 40 grid. Column 41 is refused here although
  // printing can leave the cursor there.
  const std::pair<int, int> bad[] = {{26, 1}, {1, 41}, {0, 1}, {1, 0}, {-1, 5}};
  for (auto [row, column] : bad) {
    try {
      d.text.locate_cursor(row, column);
      ADD_FAILURE() << "(" << row << ", " << column << ") was accepted";
    } catch (const devices::Failure& failure) {
      EXPECT_EQ(failure.error, devices::Error::illegal_function_call);
    }
    // A refused call must change neither value, so the cursor is still where the last good call
    // put it.
    EXPECT_EQ(cursor().row, 24);
    EXPECT_EQ(cursor().column, 40);
  }
}

TEST_F(TextTest, ModeNineHasEightyColumns) {
  d.screen.set_screen_mode(9);
  // The column limit follows the mode: 80 is accepted here, while mode 7 refuses 41.
  d.text.locate_cursor(1, 80);
  EXPECT_EQ(cursor().column, 80);
  EXPECT_THROW(d.text.locate_cursor(1, 81), devices::Failure);
}

TEST_F(TextTest, TextColourMustBeZeroToFifteen) {
  // Both neighbours of the valid range, and 255, which would still fit in a pixel byte.
  for (int colour : {16, -1, 255}) {
    EXPECT_THROW(d.text.set_text_colour(colour), devices::Failure) << colour;
  }
}

}  // namespace
