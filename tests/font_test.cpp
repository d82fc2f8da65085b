#include "devices/font.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

using devices::Glyph;
using devices::glyph;

bool blank(const Glyph& g) {
  for (auto row : g) {
    if (row != 0) return false;
  }
  return true;
}

std::string picture(const Glyph& g) {
  std::string text;
  for (auto row : g) {
    for (int column = 0; column < 8; ++column) text += (row >> (7 - column)) & 1 ? '#' : '.';
    text += '\n';
  }
  return text;
}

// Runs of lit pixels in one row: 1 for a bar, 2 for two stems.
int runs(std::uint8_t row) {
  int count = 0;
  for (int column = 0; column < 8; ++column) {
    const bool lit = (row >> (7 - column)) & 1;
    const bool left_lit = column > 0 && ((row >> (8 - column)) & 1);
    if (lit && !left_lit) ++count;
  }
  return count;
}

TEST(Font, PrintableCharactersShowSomethingAndBlanksShowNothing) {
  for (int code = 33; code <= 126; ++code) {
    EXPECT_FALSE(blank(glyph(static_cast<unsigned char>(code)))) << "code " << code;
  }
  for (int code : {0, 32, 255}) {
    EXPECT_TRUE(blank(glyph(static_cast<unsigned char>(code)))) << "code " << code;
  }
}

TEST(Font, NoTwoGlyphsAreTheSame) {
  std::set<Glyph> seen;
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = glyph(static_cast<unsigned char>(code));
    if (blank(g)) continue;
    EXPECT_TRUE(seen.insert(g).second) << "code " << code << " repeats\n" << picture(g);
  }
}

// Letters and digits keep the right column free, so neighbours do not touch, and
// only letters with descenders reach the bottom row, so text rows stay apart.
TEST(Font, LettersAndDigitsLeaveTheGapColumnAndTheDescenderRow) {
  const std::string descenders = "gjpqy";
  for (int code = 0; code < 128; ++code) {
    const char c = static_cast<char>(code);
    if (!std::isalnum(static_cast<unsigned char>(c))) continue;
    const Glyph& g = glyph(static_cast<unsigned char>(code));
    for (auto row : g) EXPECT_EQ(row & 1, 0) << c << "\n" << picture(g);
    if (descenders.find(c) == std::string::npos)
      EXPECT_EQ(g[7], 0) << c << "\n" << picture(g);
    else
      EXPECT_NE(g[7], 0) << c << "\n" << picture(g);
  }
}

TEST(Font, CrossbarJoinsTheTwoLegs) {
  for (char c : {'A', 'H'}) {
    const Glyph& g = glyph(static_cast<unsigned char>(c));
    bool found = false;
    for (int row = 1; row < 6 && !found; ++row) {
      found = runs(g[row]) == 1 && runs(g[row + 1]) == 2 && (g[row + 1] & ~g[row]) == 0;
    }
    EXPECT_TRUE(found) << c << "\n" << picture(g);
  }
}

// An accented small letter is the letter itself with the accent above (or, for
// the cedilla, below) its body.
TEST(Font, AccentedLettersKeepTheirLetterBody) {
  struct Case {
    unsigned char code;
    char letter;
  };
  for (auto [code, letter] : {Case{0x82, 'e'}, Case{0x81, 'u'}, Case{0x86, 'a'}, Case{0xA4, 'n'},
                              Case{0x98, 'y'}, Case{0x87, 'c'}, Case{0x8B, 'i'}}) {
    const Glyph& accented = glyph(code);
    const Glyph& plain = glyph(static_cast<unsigned char>(letter));
    for (int row = 2; row < 7; ++row) {
      EXPECT_EQ(accented[row], plain[row]) << letter << " row " << row << "\n" << picture(accented);
    }
    EXPECT_NE(accented, plain) << letter;
  }
  EXPECT_EQ(glyph(0x8B)[0] & glyph('i')[0], 0) << "the i loses its dot under the diaeresis";
}

// Box-drawing pieces meet at the cell edges: every edge shows no line, the single
// line or the double line, at the same place in every piece.
TEST(Font, BoxDrawingPiecesJoinAtTheCellEdges) {
  // Edges, in the order up, down, left, right: '.' none, '-' single, '=' double,
  // '?' not checked.
  struct Case {
    unsigned char code;
    const char* edges;
  };
  const Case cases[] = {
      {0xB3, "--.."}, {0xC4, "..--"}, {0xC5, "----"}, {0xBA, "==.."}, {0xCD, "..=="},
      {0xCE, "===="}, {0xC9, ".=.="}, {0xBC, "=.=."}, {0xD8, "--=="}, {0xD7, "==--"},
      {0xB5, "--=."}, {0xC7, "==.-"}, {0xD1, ".-=="}, {0xD2, ".=--"}, {0xDA, ".-.-"},
      {0xF4, "?-??"}, {0xF5, "-???"},  // the integral's halves join a single line
  };
  auto column = [](const Glyph& g, int c) {
    std::uint8_t bits = 0;
    for (int row = 0; row < 8; ++row) bits = std::uint8_t(bits << 1 | ((g[row] >> (7 - c)) & 1));
    return bits;
  };
  // Up and down edges are rows of the glyph; left and right edges are its columns read
  // top to bottom, so 0b00001000 is row 4.
  auto expected_row = [](char edge) {
    return std::uint8_t(edge == '-' ? 0b00011000 : edge == '=' ? 0b01100110 : 0);
  };
  auto expected_column = [](char edge) {
    return std::uint8_t(edge == '-' ? 0b00001000 : edge == '=' ? 0b00010100 : 0);
  };
  for (const Case& c : cases) {
    const Glyph& g = glyph(c.code);
    const std::uint8_t actual[4] = {g[0], g[7], column(g, 0), column(g, 7)};
    for (int edge = 0; edge < 4; ++edge) {
      const char want = c.edges[edge];
      if (want == '?') continue;
      const std::uint8_t expected = edge < 2 ? expected_row(want) : expected_column(want);
      EXPECT_EQ(actual[edge], expected) << "code " << int(c.code) << " edge "
                                        << "UDLR"[edge] << "\n"
                                        << picture(g);
    }
  }
  // Every piece of the range shows one of the three edges everywhere.
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const Glyph& g = glyph(static_cast<unsigned char>(code));
    for (std::uint8_t row : {g[0], g[7]}) {
      EXPECT_TRUE(row == 0 || row == expected_row('-') || row == expected_row('='))
          << "code " << code << "\n"
          << picture(g);
    }
    for (std::uint8_t bits : {column(g, 0), column(g, 7)}) {
      EXPECT_TRUE(bits == 0 || bits == expected_column('-') || bits == expected_column('='))
          << "code " << code << "\n"
          << picture(g);
    }
  }
}

// Where two double lines meet, the inner lines stop at each other and the outer
// ones turn the corner.
TEST(Font, DoubleLinesCrossWithOpenInnerCorners) {
  EXPECT_EQ(picture(glyph(0xC9)),  // ╔
            "........\n"
            "........\n"
            "........\n"
            ".#######\n"
            ".##.....\n"
            ".##..###\n"
            ".##..##.\n"
            ".##..##.\n");
  EXPECT_EQ(picture(glyph(0xCE)),  // ╬
            ".##..##.\n"
            ".##..##.\n"
            ".##..##.\n"
            "###..###\n"
            "........\n"
            "###..###\n"
            ".##..##.\n"
            ".##..##.\n");
}

}  // namespace
