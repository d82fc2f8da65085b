/*
 * Checks tapes in their three forms: text, a list of entries, and packed. Tables of text go
 * through parse_tape, and the result is compared with the expected entries or the expected error.
 * Formatting and packing are checked by a round trip, in which a hand-made tape is converted, read
 * back and compared with itself. The helpers above the tests build entries and compare tapes field
 * by field, and turn a tape into readable numbers for failure messages.
 */
#include "platform/tapes/tape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tapes/packed_tape.h"

namespace {

using platform::format_tape;
using platform::parse_tape;
using platform::Tape;
using platform::TapeEntry;
using platform::TapeError;

TapeEntry stroke(std::uint64_t read, std::string bytes) { return {read, false, std::move(bytes)}; }
TapeEntry ctrl_break(std::uint64_t read) { return {read, true, {}}; }
// An extended key is two bytes, NUL and then the code. The braces build the string from a list of
// characters, so the NUL is kept; a plain C string would end at it.
std::string ext(int code) { return {'\0', static_cast<char>(code)}; }

// Order counts, so the same entries in another order are not the same tape. The size check comes
// first because the loop indexes both tapes by the positions of `a`.
bool same(const Tape& a, const Tape& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].read != b[i].read || a[i].ctrl_break != b[i].ctrl_break || a[i].bytes != b[i].bytes)
      return false;
  }
  return true;
}

std::string describe(const Tape& tape) {
  std::string text;
  for (const TapeEntry& e : tape) {
    text += std::to_string(e.read) + (e.ctrl_break ? " break" : " [");
    // Going through unsigned char prints byte 0xff as 255 instead of a negative number, and makes
    // NUL and control bytes visible: ext(72) at read 0 becomes "0 [0 72 ] ".
    for (char c : e.bytes) text += std::to_string(static_cast<unsigned char>(c)) + ' ';
    text += "] ";
  }
  return text;
}

struct TokenCase {
  const char* name;
  const char* text;
  Tape expected;
};

TEST(Tape, ReadsEveryKindOfToken) {
  // Each key on a line becomes an entry of its own that repeats the line's read number, so "0 up
  // down left right" is expected as four entries, all at read 0.
  const std::vector<TokenCase> cases = {
      {"quoted text, one stroke per character",
       "3 \"Ab 1\"",
       {stroke(3, "A"), stroke(3, "b"), stroke(3, " "), stroke(3, "1")}},
      {"hash inside quotes is text", "0 \"#\"", {stroke(0, "#")}},
      {"char codes at both ends", "0 char:1 char:255", {stroke(0, "\x01"), stroke(0, "\xff")}},
      {"ext codes",
       "0 ext:0 ext:72 ext:255",
       {stroke(0, ext(0)), stroke(0, ext(72)), stroke(0, ext(255))}},
      {"one-character names",
       "0 esc enter backspace tab",
       {stroke(0, "\x1b"), stroke(0, "\r"), stroke(0, "\b"), stroke(0, "\t")}},
      {"arrows",
       "0 up down left right",
       {stroke(0, ext(72)), stroke(0, ext(80)), stroke(0, ext(75)), stroke(0, ext(77))}},
      {"editing keys",
       "0 home end ins del ctrl-left ctrl-right ctrl-end",
       {stroke(0, ext(71)), stroke(0, ext(79)), stroke(0, ext(82)), stroke(0, ext(83)),
        stroke(0, ext(115)), stroke(0, ext(116)), stroke(0, ext(117))}},
      {"function keys",
       "0 f1 f2 f9 f10",
       {stroke(0, ext(59)), stroke(0, ext(60)), stroke(0, ext(67)), stroke(0, ext(68))}},
      {"ctrl-break is no stroke", "9 ctrl-break", {ctrl_break(9)}},
      {"comments, blank lines, CR LF and tabs",
       "# a replay\r\n\r\n  5\tesc   # leave\r\n\n7 \"x\"#no space needed\n",
       {stroke(5, "\x1b"), stroke(7, "x")}},
      {"equal reads keep their order", "4 \"a\"\n4 \"b\"\n", {stroke(4, "a"), stroke(4, "b")}},
      {"empty text", "", {}},
  };
  for (const TokenCase& c : cases) {
    Tape tape = parse_tape(c.text);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    EXPECT_TRUE(same(tape, c.expected))
        << c.name << ": got " << describe(tape) << " expected " << describe(c.expected);
  }
}

struct ErrorCase {
  std::string text;
  const char* message;
};

TEST(Tape, RejectsMalformedLinesNamingTheLine) {
  const std::vector<ErrorCase> cases = {
      {"x esc", "line 1: "},
      {"-1 esc", "line 1: "},
      {"99999999999999999999 esc", "line 1: "},
      {"\n5", "line 2: "},  // a read number with no keys
      {"5 # only a comment", "line 1: "},
      {"5 esc\n4 esc", "line 2: "},  // reads must not go back
      {"0 escape", "line 1: unknown key: escape"},
      {"0 F1", "line 1: unknown key: F1"},
      {"0 char:0", "line 1: "},
      {"0 char:256", "line 1: "},
      {"0 char:", "line 1: "},
      {"0 char:+5", "line 1: "},
      {"0 ext:256", "line 1: "},
      {"0 \"abc", "line 1: missing closing quote"},
      {"0 \"\"", "line 1: empty quoted text"},
      {"0 \"a\"b", "line 1: "},
      {"0 \"\xc3\xa9\"", "line 1: only printable ASCII inside quotes"},
      {"0 \"a\tb\"", "line 1: only printable ASCII inside quotes"},
      // A binary file: its bytes are named, not cut off at the first NUL.
      {std::string("0 up\n\0\x01\n", 8),
       "line 2: a line must start with a read number: \\x00\\x01"},
      {std::string("0 up\0 down", 11), "line 1: unknown key: up\\x00"},
  };
  for (const ErrorCase& c : cases) {
    try {
      parse_tape(c.text);
      // Reached only when parse_tape returned without throwing. An exception of another type than
      // TapeError is not caught here and ends the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const TapeError& error) {
      // Position 0 means the error begins with the expected message; finding it further along
      // would not pass.
      EXPECT_EQ(std::string(error.what()).find(c.message), 0u) << c.text << " -> " << error.what();
    }
  }
}

TEST(Tape, FormattedTapeReadsBack) {
  // Picks keys that are awkward to write as text: the quote and hash that have a meaning in a
  // tape, bytes outside printable ASCII, and a read number too large for 32 bits. Code 200 occurs
  // both as a single byte (0xc8) and as an extended key, and the two must stay apart. The reads
  // never go down, since parse_tape refuses a line that goes back.
  const Tape tape = {
      stroke(0, "\x1b"),  stroke(0, "a"),
      stroke(2, "\""),    stroke(2, "#"),
      stroke(2, " "),     stroke(3, "\xc8"),
      stroke(3, "\x7f"),  stroke(3, "\x01"),
      ctrl_break(7),      stroke(7, ext(77)),
      stroke(7, ext(0)),  stroke(8, ext(200)),
      stroke(8, ext(68)), stroke(1'000'000'000'000, "z"),
  };
  Tape back = parse_tape(format_tape(tape));
  EXPECT_TRUE(same(back, tape)) << format_tape(tape) << "\nread back as " << describe(back);
}

// Packed, a tape gives back the same entries in order: read numbers one apart, 31 and 32
// apart (where the step needs a second byte), far apart and the largest, a read below the
// one before (which only a tape made in code has), and every kind of key string.
TEST(Tape, PackedTapeGivesBackEveryEntry) {
  // The read steps begin 1, 31, 32 and 0, and the drop is from UINT64_MAX to 5. The last keys are
  // no ordinary strokes: two plain characters, no bytes at all, and a lone NUL, which must not be
  // confused with ext(0), a pair of NULs.
  const Tape tape = {
      stroke(0, "a"),
      stroke(1, ext(72)),
      ctrl_break(32),
      stroke(64, ext(0)),
      stroke(64, "\xff"),
      stroke(1'000'000'000'000, "z"),
      stroke(UINT64_MAX, "x"),
      stroke(5, "q"),
      stroke(5, "ab"),
      stroke(6, std::string()),
      stroke(7, std::string(1, '\0')),
  };
  platform::PackedTape packed(tape);
  ASSERT_EQ(packed.size(), tape.size());
  Tape back;
  while (!packed.all_taken()) {
    // The read number has to be fetched before take(), which moves on to the following entry.
    const std::uint64_t read = packed.next_read();
    EXPECT_EQ(packed.next_read(), read) << "looking at an entry leaves it next";
    bool is_break = false;
    // take() returns the key and reports through its argument whether the entry is a break. The
    // key gets a string of its own before the next take.
    const std::string key(packed.take(is_break));
    back.push_back({read, is_break, key});
  }
  EXPECT_EQ(packed.taken(), tape.size());
  EXPECT_TRUE(same(back, tape)) << describe(back);
}

}  // namespace
