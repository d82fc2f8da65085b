// The 8 x 8 character set. Most glyphs are drawn below as pictures; the table is
// built from them at compile time, and a mistake in a picture stops the build.
#include "devices/font.h"

#include <string_view>

namespace devices {
namespace {

using Font = std::array<Glyph, 256>;

// Bands of glyph pictures. A band is a line naming its codes in hex ("0x41 A",
// the character after the code is only a label), then eight lines of pixel rows
// top first, one 8-column picture per code, separated by single spaces:
// '#' is a lit pixel, '.' a dark one. Strokes are two pixels wide; the bottom
// row is kept for descenders and the right column for the gap between letters.
constexpr std::string_view drawn_glyphs = R"glyphs(
0x00     0x01 ☺   0x02 ☻   0x03 ♥   0x04 ♦   0x05 ♣   0x06 ♠   0x07 •
........ .######. .######. .##.##.. ...#.... ..###... ...#.... ........
........ #......# ######## #######. ..###... .#####.. ..###... ........
........ #.#..#.# ##.##.## #######. .#####.. ..###... .#####.. ...##...
........ #......# ######## #######. #######. #######. #######. ..####..
........ #.####.# ##....## .#####.. .#####.. #######. #######. ..####..
........ #..##..# ###..### ..###... ..###... ...#.... ...#.... ...##...
........ #......# ######## ...#.... ...#.... ..###... ..###... ........
........ .######. .######. ........ ........ ........ ........ ........

0x08 ◘   0x09 ○   0x0A ◙   0x0B ♂   0x0C ♀   0x0D ♪   0x0E ♫   0x0F ☼
######## ........ ######## ....#### .####... ...###.. .####### ...##...
######## ..####.. ##....## ......## ##..##.. ...####. .##...## ##.##.##
###..### .##..##. #..##..# .....#.# ##..##.. ...##.## .####### ..####..
##....## .#....#. #.####.# .####..# ##..##.. ...##... .##...## ###..###
##....## .#....#. #.####.# ##..##.. .####... ...##... .##..### ###..###
###..### .##..##. #..##..# ##..##.. ..##.... .####... ###.#### ..####..
######## ..####.. ##....## ##..##.. ######.. #####... ###..##. ##.##.##
######## ........ ######## .####... ..##.... .###.... ........ ...##...

0x10 ►   0x11 ◄   0x12 ↕   0x13 ‼   0x14 ¶   0x15 §   0x16 ▬   0x17 ↨
#....... ......#. ..##.... ##..##.. .######. .#####.. ........ ..##....
###..... ....###. .####... ##..##.. ##.##.#. ##...... ........ .####...
#####... ..#####. ######.. ##..##.. ##.##.#. .####... ........ ######..
#######. #######. ..##.... ##..##.. .####.#. ##..##.. ........ ..##....
#####... ..#####. ######.. ##..##.. ...##.#. .####... #######. ######..
###..... ....###. .####... ........ ...##.#. ....##.. #######. .####...
#....... ......#. ..##.... ##..##.. ...##.#. #####... #######. ..##....
........ ........ ........ ........ ........ ........ ........ ######..

0x18 ↑   0x19 ↓   0x1A →   0x1B ←   0x1C ∟   0x1D ↔   0x1E ▲   0x1F ▼
..##.... ..##.... ........ ........ ........ ........ ........ ........
.####... ..##.... ...##... ..##.... ........ ..#..#.. ...##... ########
######.. ..##.... ....##.. .##..... ##...... .##..##. ..####.. ########
..##.... ..##.... #######. #######. ##...... ######## .######. .######.
..##.... ######.. ....##.. .##..... ##...... .##..##. ######## ..####..
..##.... .####... ...##... ..##.... #######. ..#..#.. ######## ...##...
..##.... ..##.... ........ ........ ........ ........ ........ ........
........ ........ ........ ........ ........ ........ ........ ........

0x20     0x21 !   0x22 "   0x23 #   0x24 $   0x25 %   0x26 &   0x27 '
........ ..##.... .##.##.. .##.##.. ..##.... ........ ..###... ..##....
........ .####... .##.##.. .##.##.. .#####.. ##...##. .##.##.. ..##....
........ .####... .##.##.. #######. ##...... ##..##.. ..###... .##.....
........ ..##.... ........ .##.##.. .####... ...##... .###.##. ........
........ ..##.... ........ #######. ....##.. ..##.... ##.###.. ........
........ ........ ........ .##.##.. #####... .##..##. ##..##.. ........
........ ..##.... ........ .##.##.. ..##.... ##...##. .###.##. ........
........ ........ ........ ........ ........ ........ ........ ........

0x28 (   0x29 )   0x2A *   0x2B +   0x2C ,   0x2D -   0x2E .   0x2F /
...##... .##..... ........ ........ ........ ........ ........ .....##.
..##.... ..##.... .##..##. ..##.... ........ ........ ........ ....##..
.##..... ...##... ..####.. ..##.... ........ ........ ........ ...##...
.##..... ...##... ######## ######.. ........ ######.. ........ ..##....
.##..... ...##... ..####.. ..##.... ........ ........ ........ .##.....
..##.... ..##.... .##..##. ..##.... ..##.... ........ ..##.... ##......
...##... .##..... ........ ........ ..##.... ........ ..##.... #.......
........ ........ ........ ........ .##..... ........ ........ ........

0x30 0   0x31 1   0x32 2   0x33 3   0x34 4   0x35 5   0x36 6   0x37 7
.####... ..##.... .####... .####... ...###.. ######.. ..###... ######..
##..##.. .###.... ##..##.. ##..##.. ..####.. ##...... .##..... ##..##..
##.###.. ..##.... ....##.. ....##.. .##.##.. #####... ##...... ....##..
######.. ..##.... ..###... ..###... ##..##.. ....##.. #####... ...##...
###.##.. ..##.... .##..... ....##.. #######. ....##.. ##..##.. ..##....
##..##.. ..##.... ##...... ##..##.. ....##.. ##..##.. ##..##.. ..##....
.####... ######.. ######.. .####... ....##.. .####... .####... ..##....
........ ........ ........ ........ ........ ........ ........ ........

0x38 8   0x39 9   0x3A :   0x3B ;   0x3C <   0x3D =   0x3E >   0x3F ?
.####... .####... ........ ........ ...##... ........ .##..... .####...
##..##.. ##..##.. ..##.... ..##.... ..##.... ........ ..##.... ##..##..
##..##.. ##..##.. ..##.... ..##.... .##..... ######.. ...##... ....##..
.####... .#####.. ........ ........ ##...... ........ ....##.. ...##...
##..##.. ....##.. ........ ........ .##..... ######.. ...##... ..##....
##..##.. ...##... ..##.... ..##.... ..##.... ........ ..##.... ........
.####... .###.... ..##.... ..##.... ...##... ........ .##..... ..##....
........ ........ ........ .##..... ........ ........ ........ ........

0x40 @   0x41 A   0x42 B   0x43 C   0x44 D   0x45 E   0x46 F   0x47 G
.#####.. ..##.... #####... .####... ####.... ######.. ######.. .####...
##...##. .####... ##..##.. ##..##.. ##.##... ##...... ##...... ##..##..
##.####. ##..##.. ##..##.. ##...... ##..##.. ##...... ##...... ##......
##.#.##. ##..##.. #####... ##...... ##..##.. #####... #####... ##.###..
##.####. ######.. ##..##.. ##...... ##..##.. ##...... ##...... ##..##..
##...... ##..##.. ##..##.. ##..##.. ##.##... ##...... ##...... ##..##..
.#####.. ##..##.. #####... .####... ####.... ######.. ##...... .#####..
........ ........ ........ ........ ........ ........ ........ ........

0x48 H   0x49 I   0x4A J   0x4B K   0x4C L   0x4D M   0x4E N   0x4F O
##..##.. .####... ....##.. ##..##.. ##...... ##...##. ##...##. .####...
##..##.. ..##.... ....##.. ##.##... ##...... ###.###. ###..##. ##..##..
##..##.. ..##.... ....##.. ####.... ##...... #######. ####.##. ##..##..
######.. ..##.... ....##.. ###..... ##...... ##.#.##. ##.####. ##..##..
##..##.. ..##.... ##..##.. ####.... ##...... ##...##. ##..###. ##..##..
##..##.. ..##.... ##..##.. ##.##... ##...... ##...##. ##...##. ##..##..
##..##.. .####... .####... ##..##.. ######.. ##...##. ##...##. .####...
........ ........ ........ ........ ........ ........ ........ ........

0x50 P   0x51 Q   0x52 R   0x53 S   0x54 T   0x55 U   0x56 V   0x57 W
#####... .####... #####... .####... ######.. ##..##.. ##..##.. ##...##.
##..##.. ##..##.. ##..##.. ##..##.. ..##.... ##..##.. ##..##.. ##...##.
##..##.. ##..##.. ##..##.. ##...... ..##.... ##..##.. ##..##.. ##...##.
#####... ##..##.. #####... .####... ..##.... ##..##.. ##..##.. ##.#.##.
##...... ##.###.. ####.... ....##.. ..##.... ##..##.. ##..##.. #######.
##...... ##..##.. ##.##... ##..##.. ..##.... ##..##.. .####... ###.###.
##...... .###.##. ##..##.. .####... ..##.... .####... ..##.... ##...##.
........ ........ ........ ........ ........ ........ ........ ........

0x58 X   0x59 Y   0x5A Z   0x5B [   0x5C \   0x5D ]   0x5E ^   0x5F _
##..##.. ##..##.. ######.. .####... ##...... .####... ...#.... ........
##..##.. ##..##.. ....##.. .##..... .##..... ...##... ..###... ........
.####... ##..##.. ...##... .##..... ..##.... ...##... .##.##.. ........
..##.... .####... ..##.... .##..... ...##... ...##... ##...##. ........
.####... ..##.... .##..... .##..... ....##.. ...##... ........ ........
##..##.. ..##.... ##...... .##..... .....##. ...##... ........ ........
##..##.. ..##.... ######.. .####... ......#. .####... ........ ........
........ ........ ........ ........ ........ ........ ........ ########

0x60 `   0x61 a   0x62 b   0x63 c   0x64 d   0x65 e   0x66 f   0x67 g
..##.... ........ ##...... ........ ....##.. ........ ...###.. ........
..##.... ........ ##...... ........ ....##.. ........ ..##.... ........
...##... .####... #####... .####... .#####.. .####... ######.. .#####..
........ ....##.. ##..##.. ##..##.. ##..##.. ##..##.. ..##.... ##..##..
........ .#####.. ##..##.. ##...... ##..##.. ######.. ..##.... ##..##..
........ ##..##.. ##..##.. ##..##.. ##..##.. ##...... ..##.... .#####..
........ .#####.. #####... .####... .#####.. .####... ..##.... ....##..
........ ........ ........ ........ ........ ........ ........ #####...

0x68 h   0x69 i   0x6A j   0x6B k   0x6C l   0x6D m   0x6E n   0x6F o
##...... ..##.... ....##.. ##...... .###.... ........ ........ ........
##...... ........ ........ ##...... ..##.... ........ ........ ........
#####... .###.... ...###.. ##..##.. ..##.... ##.##... #####... .####...
##..##.. ..##.... ....##.. ##.##... ..##.... #######. ##..##.. ##..##..
##..##.. ..##.... ....##.. ####.... ..##.... ##.#.##. ##..##.. ##..##..
##..##.. ..##.... ....##.. ##.##... ..##.... ##.#.##. ##..##.. ##..##..
##..##.. .####... ##..##.. ##..##.. .####... ##...##. ##..##.. .####...
........ ........ .####... ........ ........ ........ ........ ........

0x70 p   0x71 q   0x72 r   0x73 s   0x74 t   0x75 u   0x76 v   0x77 w
........ ........ ........ ........ ..##.... ........ ........ ........
........ ........ ........ ........ ..##.... ........ ........ ........
#####... .#####.. ##.##... .#####.. ######.. ##..##.. ##..##.. ##...##.
##..##.. ##..##.. ###.##.. ##...... ..##.... ##..##.. ##..##.. ##.#.##.
##..##.. ##..##.. ##...... .####... ..##.... ##..##.. ##..##.. ##.#.##.
#####... .#####.. ##...... ....##.. ..##.... ##..##.. .####... #######.
##...... ....##.. ##...... #####... ...###.. .#####.. ..##.... .##.##..
##...... ....##.. ........ ........ ........ ........ ........ ........

0x78 x   0x79 y   0x7A z   0x7B {   0x7C |   0x7D }   0x7E ~   0x7F ⌂
........ ........ ........ ...###.. ..##.... ###..... .###.##. ........
........ ........ ........ ..##.... ..##.... ..##.... ##.###.. ...#....
##..##.. ##..##.. ######.. ..##.... ..##.... ..##.... ........ ..###...
.####... ##..##.. ...##... ###..... ..##.... ...###.. ........ .##.##..
..##.... ##..##.. ..##.... ..##.... ..##.... ..##.... ........ ##...##.
.####... .#####.. .##..... ..##.... ..##.... ..##.... ........ ##...##.
##..##.. ....##.. ######.. ...###.. ..##.... ###..... ........ #######.
........ #####... ........ ........ ........ ........ ........ ........

0x80 Ç   0x8E Ä   0x8F Å   0x90 É   0x91 æ   0x92 Æ   0x99 Ö   0x9A Ü
.####... ##..##.. ..##.... ....##.. ........ .######. ##...##. ##..##..
##..##.. ........ .#..#... ...##... ........ ##.##... ........ ........
##...... .####... .####... ######.. .##.##.. ##.##... .#####.. ##..##..
##...... ##..##.. ##..##.. ##...... ...##.#. #######. ##...##. ##..##..
##..##.. ######.. ######.. #####... .######. ##.##... ##...##. ##..##..
.####... ##..##.. ##..##.. ##...... ##.##... ##.##... ##...##. ##..##..
...##... ##..##.. ##..##.. ######.. .##.###. ##.####. .#####.. .####...
.###.... ........ ........ ........ ........ ........ ........ ........

0x9B ¢   0x9C £   0x9D ¥   0x9E ₧   0x9F ƒ   0xA5 Ñ   0xA6 ª   0xA7 º
........ ..###... ##..##.. ####.... ....###. .###.##. .####... .####...
..##.... .##.##.. ##..##.. ##.##... ...##... ##.###.. ....##.. ##..##..
.#####.. .##..... .####... ####.#.. .######. ##...##. .#####.. ##..##..
##...... ####.... ######.. ##..#### ...##... ###..##. ##..##.. .####...
##...... .##..... ..##.... ##...#.. ...##... ##.#.##. .#####.. ........
.#####.. .##..... ######.. ##...#.. ...##... ##..###. ........ ######..
..##.... ######.. ..##.... ##....## ...##... ##...##. ######.. ........
........ ........ ........ ........ ####.... ........ ........ ........

0xA8 ¿   0xA9 ⌐   0xAA ¬   0xAB ½   0xAC ¼   0xAD ¡   0xAE «   0xAF »
..##.... ........ ........ .#....#. .#....#. ..##.... ........ ........
........ ........ ........ ##...#.. ##...#.. ........ ..##..## ##..##..
..##.... ######.. ######.. .#..#... .#..#... ..##.... .##..##. .##..##.
.##..... ##...... ....##.. .#.#.##. .#.#..#. ..##.... ##..##.. ..##..##
##...... ##...... ....##.. ..#...## ..#..##. .####... .##..##. .##..##.
##..##.. ........ ........ .#...##. .#..#.#. .####... ..##..## ##..##..
.####... ........ ........ #...##.. #...#### ..##.... ........ ........
........ ........ ........ ....#### ......#. ........ ........ ........

0xB0 ░   0xB1 ▒   0xB2 ▓   0xDB █   0xDC ▄   0xDD ▌   0xDE ▐   0xDF ▀
#...#... #.#.#.#. #.###.## ######## ........ ####.... ....#### ########
..#...#. .#.#.#.# ###.###. ######## ........ ####.... ....#### ########
.#...#.. #.#.#.#. .###.### ######## ........ ####.... ....#### ########
...#...# .#.#.#.# ##.###.# ######## ........ ####.... ....#### ########
#...#... #.#.#.#. #.###.## ######## ######## ####.... ....#### ........
..#...#. .#.#.#.# ###.###. ######## ######## ####.... ....#### ........
.#...#.. #.#.#.#. .###.### ######## ######## ####.... ....#### ........
...#...# .#.#.#.# ##.###.# ######## ######## ####.... ....#### ........

0xE0 α   0xE1 ß   0xE2 Γ   0xE3 π   0xE4 Σ   0xE5 σ   0xE6 µ   0xE7 τ
........ .####... ######.. ........ ######.. ........ ........ ........
........ ##..##.. ##..##.. ........ ##..##.. ........ ........ ........
.###.##. ##.##... ##...... #######. .##..... .######. ##..##.. #######.
##.###.. ##..##.. ##...... .##.##.. ..##.... ##.##... ##..##.. ...##...
##..##.. ##..##.. ##...... .##.##.. .##..... ##..##.. ##..##.. ...##...
##.###.. #####... ##...... .##.##.. ##..##.. ##..##.. #####... ...##...
.###.##. ##...... ##...... .##.##.. ######.. .####... ##...... ....##..
........ ##...... ........ ........ ........ ........ ##...... ........

0xE8 Φ   0xE9 Θ   0xEA Ω   0xEB δ   0xEC ∞   0xED φ   0xEE ε   0xEF ∩
######.. .####... ..###... ..###... ........ .....##. ..###... ........
..##.... ##..##.. .##.##.. .##..... ........ ....##.. .##..... .####...
.####... ##..##.. ##...##. ..##.... .##..##. .######. ##...... ##..##..
##..##.. ######.. ##...##. .#####.. ##.##.## ##.##.## #####... ##..##..
##..##.. ##..##.. .##.##.. ##..##.. ##.##.## ##.##.## ##...... ##..##..
.####... ##..##.. .##.##.. ##..##.. .##..##. .######. .##..... ##..##..
..##.... .####... ###.###. .####... ........ .##..... ..###... ##..##..
######.. ........ ........ ........ ........ ##...... ........ ........

0xF0 ≡   0xF1 ±   0xF2 ≥   0xF3 ≤   0xF4 ⌠   0xF5 ⌡   0xF6 ÷   0xF7 ≈
........ ..##.... .##..... ...##... ....###. ...##... ........ ........
######.. ..##.... ..##.... ..##.... ...##.## ...##... ..##.... .###.##.
........ ######.. ...##... .##..... ...##.## ...##... ........ ##.###..
######.. ..##.... ..##.... ..##.... ...##... ...##... ######.. ........
........ ..##.... .##..... ...##... ...##... ...##... ........ .###.##.
######.. ........ ........ ........ ...##... ##.##... ..##.... ##.###..
........ ######.. ######.. ######.. ...##... ##.##... ........ ........
........ ........ ........ ........ ...##... .###.... ........ ........

0xF8 °   0xF9 ∙   0xFA ·   0xFB √   0xFC ⁿ   0xFD ²   0xFE ■   0xFF
.###.... ........ ........ ....#### ####.... .###.... ........ ........
##.##... ........ ........ ....##.. ##.##... ...##... ........ ........
##.##... ........ ........ ....##.. ##.##... ..##.... ..####.. ........
.###.... ..##.... ..##.... ....##.. ##.##... .##..... ..####.. ........
........ ..##.... ........ ###.##.. ........ .####... ..####.. ........
........ ........ ........ .##.##.. ........ ........ ..####.. ........
........ ........ ........ ..####.. ........ ........ ........ ........
........ ........ ........ ...###.. ........ ........ ........ ........
)glyphs";

// Turns one hex digit of a band's code into 0 to 15, so "8E" becomes 8 * 16 + 14 = 142. The font
// is built in a constant expression, where reaching a throw is not allowed, so a bad digit ends
// the compilation with that throw shown in the diagnostics.
constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw "a glyph code has a digit that is not hexadecimal";
}

// Tells picture rows from header lines by their characters alone. A header has the "0x" of its
// codes in it, so it fails this test even when its label is '#' or '.'. A line made only of spaces
// counts as a pixel row and is then rejected by the checks on rows in parse_pictures.
constexpr bool is_pixel_row(std::string_view line) {
  if (line.empty()) return false;
  for (char c : line) {
    if (c != '#' && c != '.' && c != ' ') return false;
  }
  return true;
}

// Pictures, accented letters and box pieces are all stored through here, so `done` catches a code
// claimed twice even when the two claims come from different sources. `done` is kept apart from
// the glyph data because an all-dark glyph, such as the one for 0x20, is a valid definition and
// can't be told from an unset entry by its bits.
constexpr void define(Font& font, std::array<bool, 256>& done, unsigned char code, const Glyph& g) {
  if (done[code]) throw "a glyph is defined twice";
  done[code] = true;
  font[code] = g;
}

// Fills `font` from the pictures.
constexpr void parse_pictures(std::string_view text, Font& font, std::array<bool, 256>& done) {
  // The header of the current band fills `codes`, and the rows below it fill `pictures` at the
  // same index. Nothing reaches `font` until the eighth row is read. Both arrays have room for 16
  // glyphs, and the bands above name eight.
  std::array<int, 16> codes{};
  std::array<Glyph, 16> pictures{};
  int code_count = 0;
  // Starting at 8 means that no band is open: a header is accepted at once, while a pixel row
  // ahead of the first header is refused as a surplus row.
  int row = 8;  // rows of the current band read so far
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack a newline. Without the test for npos, `end + 1` would wrap to 0, the
    // text would never get shorter and the loop would not end.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Empty lines are skipped wherever they stand, including the one right after the opening of
    // the raw string. They separate bands for the reader only; it is the next header that starts a
    // new band.
    if (line.empty()) continue;
    if (!is_pixel_row(line)) {
      // A header is only valid between bands. If a row was left out of the band before, `row` is
      // still below 8 here, and its glyphs have not been stored.
      if (row != 8) throw "a band of glyphs has fewer than eight rows";
      code_count = 0;
      pictures = {};
      // Codes are found by searching for "0x", not by column, because labels such as the card
      // suits take more than one byte in UTF-8 and would shift byte positions. The search goes on
      // after the prefix just found, so a label must not itself contain "0x".
      for (std::size_t at = line.find("0x"); at != std::string_view::npos;
           at = line.find("0x", at + 2)) {
        if (code_count == 16) throw "a band names too many glyphs";
        // Two hex digits give at most 255, so the later cast to a byte loses nothing and the code
        // is a valid index into the 256 entries.
        codes[code_count++] = hex_digit(line[at + 2]) * 16 + hex_digit(line[at + 3]);
      }
      // This check also protects the width test below, which computes code_count * 9 - 1 in an
      // unsigned type and would wrap around for a count of zero.
      if (code_count == 0) throw "a band names no glyphs";
      row = 0;
      continue;
    }
    if (row == 8) throw "a band of glyphs has more than eight rows";
    // A picture takes 8 columns plus one separator, except that the last has no separator: 8 codes
    // need 8 * 9 - 1 = 71 characters. A trailing space is therefore an error. Once this holds, the
    // indexing below stays inside the line.
    if (line.size() != std::size_t(code_count) * 9 - 1) throw "a row has the wrong width";
    for (int g = 0; g < code_count; ++g) {
      std::uint8_t bits = 0;
      for (int column = 0; column < 8; ++column) {
        const char c = line[std::size_t(g * 9 + column)];
        // Spaces pass is_pixel_row, so a picture that has slipped sideways by a column can still
        // have the right total width. This check and the one for the separator catch that.
        if (c == ' ') throw "a glyph picture has a space inside";
        // Column 0 goes to bit 7, the leftmost pixel. The row "##..##.." sets bits 7, 6, 3 and 2,
        // which gives 0xCC.
        if (c == '#') bits = std::uint8_t(bits | (0x80 >> column));
      }
      if (g + 1 < code_count && line[std::size_t(g * 9 + 8)] != ' ') {
        throw "glyph pictures must be separated by a space";
      }
      pictures[g][row] = bits;
    }
    // The band is stored as soon as its eighth row is complete. `row` then stays at 8, which both
    // allows the next header and refuses a ninth row.
    if (++row == 8) {
      for (int g = 0; g < code_count; ++g) define(font, done, std::uint8_t(codes[g]), pictures[g]);
    }
  }
  // The check at a header can't see a short final band, since no header follows it, so it is made
  // once more when the text runs out.
  if (row != 8) throw "the last band of glyphs has fewer than eight rows";
}

// Accents sit in the two top rows (the cedilla in the bottom row), above the
// x-height of the small letters, which starts at row 2.
constexpr Glyph acute = {0b00000100, 0b00001000};
constexpr Glyph grave = {0b01000000, 0b00100000};
constexpr Glyph circumflex = {0b00110000, 0b01001000};
// The second row stays dark to keep a gap between the dots and the top of the letter in row 2.
constexpr Glyph diaeresis = {0b11001100, 0b00000000};
// The ring is open at the bottom. In its one use, on the 'a', the letter's row 2 lights columns 1
// to 4 and closes it.
constexpr Glyph ring = {0b01111000, 0b01001000};
constexpr Glyph tilde = {0b00110100, 0b01011000};
// The two upper rows are zero, so nothing is drawn above the letter. The mark falls in row 7,
// which is dark in the 'c' it is combined with, and so hangs directly below the body.
constexpr Glyph cedilla = {0, 0, 0, 0, 0, 0, 0, 0b00011000};

// One letter to compose: the code to define, the drawn letter to take the body from, and the mark
// to add.
struct Accented {
  unsigned char code;
  char letter;
  // A reference works in a constexpr table only because the accents are namespace-scope constants
  // with static storage. An accent written as a temporary in the table would not do.
  const Glyph& accent;
};
// The accented small letters: the letter's body (its rows 2 to 7, so an i loses
// its dot) with the accent on top.
constexpr Accented accented_letters[] = {
    {0x81, 'u', diaeresis}, {0x82, 'e', acute},      {0x83, 'a', circumflex},
    {0x84, 'a', diaeresis}, {0x85, 'a', grave},      {0x86, 'a', ring},
    {0x87, 'c', cedilla},   {0x88, 'e', circumflex}, {0x89, 'e', diaeresis},
    {0x8A, 'e', grave},     {0x8B, 'i', diaeresis},  {0x8C, 'i', circumflex},
    {0x8D, 'i', grave},     {0x93, 'o', circumflex}, {0x94, 'o', diaeresis},
    {0x95, 'o', grave},     {0x96, 'u', circumflex}, {0x97, 'u', grave},
    {0x98, 'y', diaeresis}, {0xA0, 'a', acute},      {0xA1, 'i', acute},
    {0xA2, 'o', acute},     {0xA3, 'u', acute},      {0xA4, 'n', tilde},
};

// Drops the letter's two top rows and merges the accent into what is left. For 0x82, the acute
// gives rows 0 and 1 as 0x04 and 0x08, and row 2 is the 0x78 of the 'e'. Rows 2 to 7 keep the
// letter's pixels, so the descender of the 'y' survives in 0x98.
constexpr Glyph accented(const Glyph& letter, const Glyph& accent) {
  Glyph result{};
  for (int row = 0; row < 8; ++row) {
    result[row] = std::uint8_t((row < 2 ? 0 : letter[row]) | accent[row]);
  }
  return result;
}

// Box drawing. Each piece is up to four arms from the cell's centre to its edges,
// each arm none, single or double. Single lines are row 4 across and columns 3-4
// down; double lines are rows 3 and 5 across and columns 1-2 and 5-6 down, so a
// piece meets its neighbour's arm at the shared edge.
enum Weight : std::uint8_t { none = 0, single = 1, double_ = 2 };

// Arms that lie opposite each other must have the same weight when both are present. box_glyph
// reads a single weight for the left and right pair and a single one for the up and down pair, so
// a piece with a single left arm and a double right arm can't be expressed.
struct BoxPiece {
  unsigned char code;
  Weight up, down, left, right;
};
// The values after the code are the arms up, down, left and right. The 40 entries cover 0xB3 to
// 0xDA without a gap. Their order doesn't matter, but a missing or repeated code stops the build.
constexpr BoxPiece box_pieces[] = {
    {0xB3, single, single, none, none},          // │
    {0xB4, single, single, single, none},        // ┤
    {0xB5, single, single, double_, none},       // ╡
    {0xB6, double_, double_, single, none},      // ╢
    {0xB7, none, double_, single, none},         // ╖
    {0xB8, none, single, double_, none},         // ╕
    {0xB9, double_, double_, double_, none},     // ╣
    {0xBA, double_, double_, none, none},        // ║
    {0xBB, none, double_, double_, none},        // ╗
    {0xBC, double_, none, double_, none},        // ╝
    {0xBD, double_, none, single, none},         // ╜
    {0xBE, single, none, double_, none},         // ╛
    {0xBF, none, single, single, none},          // ┐
    {0xC0, single, none, none, single},          // └
    {0xC1, single, none, single, single},        // ┴
    {0xC2, none, single, single, single},        // ┬
    {0xC3, single, single, none, single},        // ├
    {0xC4, none, none, single, single},          // ─
    {0xC5, single, single, single, single},      // ┼
    {0xC6, single, single, none, double_},       // ╞
    {0xC7, double_, double_, none, single},      // ╟
    {0xC8, double_, none, none, double_},        // ╚
    {0xC9, none, double_, none, double_},        // ╔
    {0xCA, double_, none, double_, double_},     // ╩
    {0xCB, none, double_, double_, double_},     // ╦
    {0xCC, double_, double_, none, double_},     // ╠
    {0xCD, none, none, double_, double_},        // ═
    {0xCE, double_, double_, double_, double_},  // ╬
    {0xCF, single, none, double_, double_},      // ╧
    {0xD0, double_, none, single, single},       // ╨
    {0xD1, none, single, double_, double_},      // ╤
    {0xD2, none, double_, single, single},       // ╥
    {0xD3, double_, none, none, single},         // ╙
    {0xD4, single, none, none, double_},         // ╘
    {0xD5, none, single, none, double_},         // ╒
    {0xD6, none, double_, none, single},         // ╓
    {0xD7, double_, double_, single, single},    // ╫
    {0xD8, single, single, double_, double_},    // ╪
    {0xD9, single, none, single, none},          // ┘
    {0xDA, none, single, none, single},          // ┌
};

// How far into the cell a line of an arm runs: to the centre, or to the
// nearer or the farther line of a double crossing.
enum class Reach : std::uint8_t { centre, near, far };

// Where one line of an arm stops. `own_through`: the arm's opposite arm is there
// too; `cross`, `cross_through`: the perpendicular arms' weight and whether both
// are there; `cross_on_line_side`: whether a perpendicular arm leaves on the side
// of this line (only asked for a line of a double arm).
constexpr Reach reach(Weight own, bool own_through, Weight cross, bool cross_through,
                      bool cross_on_line_side) {
  // With no crossing arm, or a single one, the line simply runs to the middle. Opposite arms
  // overlap there, so 0xC4 gets columns 0 to 4 from the left and 3 to 7 from the right, which
  // makes one unbroken row.
  if (cross != double_) return Reach::centre;
  if (own == single) {
    if (own_through) return Reach::centre;  // a single line crosses a double one whole
    // If the double line passes through, the single arm stops at the first of its two strokes, as
    // in 0xB6. If the double line ends here, as in 0xB7, the single arm runs on to the second
    // stroke and so caps both of them.
    return cross_through ? Reach::near : Reach::far;
  }
  // Of two double lines meeting, the inner line of a corner stops at the first
  // crossing line and the outer one runs on to the second.
  return cross_on_line_side ? Reach::near : Reach::far;
}

// Strokes are only ever added to the glyph, never erased. Arms may therefore overlap and be drawn
// in any order with the same result.
struct Canvas {
  Glyph glyph{};
  constexpr void set(int row, int column) {
    glyph[row] = std::uint8_t(glyph[row] | (0x80 >> column));
  }
  // Both ends are included, as they are in column_span, so the limits computed in box_glyph name
  // the last pixel to light and not the one after it.
  constexpr void row_span(int row, int from, int to) {
    for (int column = from; column <= to; ++column) set(row, column);
  }
  constexpr void column_span(int column, int from, int to) {  // two pixels wide
    for (int row = from; row <= to; ++row) {
      set(row, column);
      set(row, column + 1);
    }
  }
};

// Draws the arms one line at a time and lets reach() decide where a line stops near the centre.
// For 0xBB, with double arms down and left, row 3 runs over columns 0 to 6 and row 5 over 0 to 2,
// while columns 1-2 start at row 5 and columns 5-6 at row 3. Rows 3 to 7 come out as 0xFE, 0x06,
// 0xE6, 0x66, 0x66, an outer corner with a smaller one inside it.
constexpr Glyph box_glyph(const BoxPiece& piece) {
  constexpr int single_row = 4, double_rows[] = {3, 5};
  // These are the left columns of strokes two pixels wide, so 1 and 5 stand for columns 1-2 and
  // 5-6, and 3 for columns 3-4. The row numbers above need no such reading, as a horizontal stroke
  // is one pixel high.
  constexpr int single_column = 3, double_columns[] = {1, 5};
  Canvas canvas;
  // `none` is 0, so a weight used as a condition asks whether the arm is there.
  const bool across_through = piece.left && piece.right;
  const bool down_through = piece.up && piece.down;
  // Takes the weight from whichever arm of the pair exists, and gives `none` when both are
  // missing, which reach() treats as nothing to cross.
  const Weight across = piece.left ? piece.left : piece.right;
  const Weight down = piece.up ? piece.up : piece.down;

  // A line of the left or right arm on `row`.
  auto across_line = [&](int row, bool on_left) {
    // The upper line of a double arm, row 3, faces the up arm, and the lower line, row 5, faces
    // the down arm. For a single arm on row 4 this yields the down arm, but reach() doesn't look
    // at the value in that case.
    const bool cross_on_side = row < single_row ? piece.up : piece.down;
    const Reach r = reach(across, across_through, down, down_through, cross_on_side);
    // The end is the right-hand column of the stroke it meets, so that stroke is covered in full:
    // 4 for a single line in columns 3-4, 2 for the nearer double stroke and 6 for the farther
    // one.
    const int left_end = r == Reach::centre ? 4 : r == Reach::near ? 2 : 6;
    // The mirror image of left_end: coming from the right, the stroke in columns 5-6 is the nearer
    // one and its first column to cover is 5, while the farther stroke begins at column 1.
    const int right_start = r == Reach::centre ? 3 : r == Reach::near ? 5 : 1;
    if (on_left)
      canvas.row_span(row, 0, left_end);
    else
      canvas.row_span(row, right_start, 7);
  };
  // A line of the up or down arm in columns `column` and `column` + 1.
  auto down_line = [&](int column, bool on_top) {
    // The same question as in across_line, turned by a quarter: the stroke at column 1 faces the
    // left arm and the one at column 5 the right arm.
    const bool cross_on_side = column < single_column ? piece.left : piece.right;
    const Reach r = reach(down, down_through, across, across_through, cross_on_side);
    // From the top, row 3 is the nearer line of a double crossing and row 5 the farther; from the
    // bottom it is the other way round. In 0xCE the four arms are all double and stop at the
    // nearer lines, which leaves row 4 entirely dark and the middle of the cross open.
    const int top_end = r == Reach::centre ? 4 : r == Reach::near ? 3 : 5;
    const int bottom_start = r == Reach::centre ? 4 : r == Reach::near ? 5 : 3;
    if (on_top)
      canvas.column_span(column, 0, top_end);
    else
      canvas.column_span(column, bottom_start, 7);
  };

  for (bool on_left : {true, false}) {
    const Weight arm = on_left ? piece.left : piece.right;
    if (arm == single) across_line(single_row, on_left);
    if (arm == double_) {
      // The two lines of a double arm are handled separately because they can stop at different
      // places, as they do at a corner.
      for (int row : double_rows) across_line(row, on_left);
    }
  }
  for (bool on_top : {true, false}) {
    const Weight arm = on_top ? piece.up : piece.down;
    if (arm == single) down_line(single_column, on_top);
    if (arm == double_) {
      for (int column : double_columns) down_line(column, on_top);
    }
  }
  return canvas.glyph;
}

// Combines the three sources: 192 drawn glyphs, 24 accented letters and 40 box pieces make up the
// 256 codes. The pictures must be parsed first, because the accented letters copy their bodies out
// of `font`. Composed earlier, they would consist of an accent over an empty body, and `done`
// would not reveal it.
constexpr Font build_font() {
  Font font{};
  std::array<bool, 256> done{};
  parse_pictures(drawn_glyphs, font, done);
  for (const Accented& a : accented_letters) {
    // The cast keeps the index from going negative on platforms where char is signed, should a
    // letter above 0x7F be used as a base.
    define(font, done, a.code, accented(font[static_cast<unsigned char>(a.letter)], a.accent));
  }
  for (const BoxPiece& piece : box_pieces) define(font, done, piece.code, box_glyph(piece));
  // Blank glyphs have to be drawn as well, as 0x00, 0x20 and 0xFF are. A code left out is reported
  // here and does not quietly turn into an empty cell.
  for (bool defined : done) {
    if (!defined) throw "a glyph is missing";
  }
  return font;
}

// Declaring the variable constexpr is what forces the whole construction to happen during
// compilation. The functions alone could also run at run time, and their throws would then be
// ordinary exceptions of type const char*.
constexpr Font font = build_font();

}  // namespace

// No range check is needed, since an unsigned char can't exceed the 256 entries. The reference
// points into a constant with static storage, so callers may hold on to it for as long as the
// program runs.
const Glyph& glyph(unsigned char code) { return font[code]; }

}  // namespace devices
