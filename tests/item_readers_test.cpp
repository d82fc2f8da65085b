/*
 * Pins down how text becomes numbers and how items are cut from a file's bytes, by tables of
 * inputs with the exact results expected. Conversions go through check_conversions, where each
 * item stands by itself. Readings go through check, which runs a list of reads on one ItemStream,
 * so each read starts where the one before it stopped. Failures come as devices::Failure
 * exceptions, and the error they carry is compared too.
 */
#include "devices/item_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "devices/errors.h"

namespace {

using devices::Error;

// An item and the single it must become. No value is not the same as 0: "abc" gives 0, while
// "3.5E+38" must throw.
struct Conversion {
  const char* name;
  std::string item;
  std::optional<float> value;  // none: fails with Overflow
};

// Takes the array by reference, so count is deduced and the loop runs over the whole table.
template <std::size_t count>
void check_conversions(const Conversion (&cases)[count]) {
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.value) {
      // There is no tolerance here, as the rounding cases need: 16777217 must give 16777216, and
      // the next single, 16777218, would fail.
      EXPECT_EQ(devices::number_value(c.item), *c.value);
    } else {
      try {
        devices::number_value(c.item);
        // Reached only when nothing was thrown; without it an overflowing item that quietly gave a
        // value would pass.
        ADD_FAILURE() << "no failure";
      } catch (const devices::Failure& f) {
        EXPECT_EQ(f.error, Error::overflow);
      }
    }
  }
}

TEST(NumberValue, ConvertsTheLongestNumericBeginning) {
  // The number stops at the first character that cannot carry it on: "3E+" falls back to 3 because
  // no digit follows the exponent, and "&O178" is 1 * 8 + 7 = 15 with the 8 left out.
  const Conversion cases[] = {
      {"plain", "150", 150.0f},
      {"letters are no number", "abc", 0.0f},
      {"empty item", "", 0.0f},
      {"exponent with sign", "1.5E+3", 1500.0f},
      {"lower-case exponent", "2e2", 200.0f},
      {"D exponent", "1.5D2", 150.0f},
      {"leading point and sign", "-.5", -0.5f},
      {"tabs and LFs skipped, LF inside ignored", "\t\n1\n2", 12.0f},
      {"rest of the item ignored", "12ab34", 12.0f},
      {"exponent without digits", "3E+", 3.0f},
      {"type character", "12%", 12.0f},
      {"type character then text", "1.5!x", 1.5f},
      {"hex", "&H10", 16.0f},
      {"hex lower case", "&hff", 255.0f},
      {"octal with O", "&O17", 15.0f},
      {"octal without letter", "&17", 15.0f},
      {"octal lower case", "&o17", 15.0f},
      {"octal stops at a digit beyond 7", "&O178", 15.0f},
      {"hex without digits", "&H", 0.0f},
      {"hex with leading zeros", "&H000000000000000000000000001F", 31.0f},
      {"type character after hex", "&HFF%", 255.0f},
      {"ampersand without digits", "&9", 0.0f},
      {"largest single", "3.4028235E+38", 3.4028235e38f},
      {"beyond the single range", "3.5E+38", std::nullopt},
      {"huge exponent", "1E999999999999", std::nullopt},
      {"below the smallest single", "1E-50", 0.0f},
      {"zero with huge exponent", "0E999999", 0.0f},
      {"400 digits", std::string(400, '9'), std::nullopt},
      {"400 digits with leading zeros", std::string(398, '0') + "15", 15.0f},
      {"sign alone", "-", 0.0f},
      // Just above the midpoint between 1 and the next single: rounding through a
      // double first would land on the midpoint and then round down to 1.
      {"rounded once from the exact value", "1.00000005960464478", 1.00000011920928955f},
      {"ties to even", "16777217", 16777216.0f},
  };
  check_conversions(cases);
}

// Hex and octal numbers are whole numbers of any size: no 16-bit word, no sign bit.
// Beyond 24 bits they round to single once, to nearest with ties to even.
TEST(NumberValue, HexAndOctalAreWholeNumbersRoundedToSingle) {
  const std::string zeros_21(21, '0');
  // A hex digit is 4 bits, so "&H1000001" with 22 zeros after it is 16777217 * 2^88, halfway
  // between two singles, and goes to the even one, 16777216 * 2^88. A last digit of 1 breaks the
  // tie upwards, so even the farthest digit counts. The overflow point, FFFFFF8 and 25 zeros, is
  // 16777215.5 * 2^104; its even neighbour is 2^128, which no single holds.
  const Conversion cases[] = {
      {"hex 8000 is positive", "&H8000", 32768.0f},
      {"hex FFFF", "&HFFFF", 65535.0f},
      {"hex beyond 16 bits", "&H10000", 65536.0f},
      {"octal 177777", "&O177777", 65535.0f},
      {"octal beyond 16 bits", "&200000", 65536.0f},
      {"hex of 24 bits is exact", "&HFFFFFF", 16777215.0f},
      {"hex tie rounds down to even", "&H1000001", 16777216.0f},
      {"hex tie rounds up to even", "&H1000003", 16777220.0f},
      {"octal tie rounds to even", "&O100000001", 16777216.0f},
      {"just above a tie, far digits", "&H1000001" + zeros_21 + "1", std::ldexp(16777218.0f, 88)},
      {"tie far out", "&H1000001" + zeros_21 + "0", std::ldexp(16777216.0f, 88)},
      {"largest single", "&HFFFFFF" + std::string(26, '0'), std::numeric_limits<float>::max()},
      {"just below the overflow point", "&HFFFFFF7" + std::string(25, 'F'),
       std::numeric_limits<float>::max()},
      {"the overflow point rounds to 2^128", "&HFFFFFF8" + std::string(25, '0'), std::nullopt},
      {"2^128", "&H1" + std::string(32, '0'), std::nullopt},
      {"octal beyond the singles", "&O4" + std::string(42, '0'), std::nullopt},
      {"octal 2^128 - 1 rounds to 2^128", "&O3" + std::string(42, '7'), std::nullopt},
      {"octal largest single", "&O377777774" + std::string(34, '0'),
       std::numeric_limits<float>::max()},
      {"octal just below the overflow point", "&O377777775" + std::string(34, '7'),
       std::numeric_limits<float>::max()},
  };
  check_conversions(cases);
}

TEST(NumberValue, NegativeZeroReadsAsZero) {
  // An equality check could not tell the two zeros apart, since -0.0f == 0.0f, so the sign bit
  // itself is looked at.
  EXPECT_FALSE(std::signbit(devices::number_value("-0")));
}

// A read, and what it gives: "n 12" a number, "t AL" a text, "n !" / "t !" the
// failure "Input past end of file".
struct Reading {
  const char* name;
  std::string bytes;
  std::vector<std::string> reads;
};

// Runs the reads in order on a single stream. A read that takes too much or too little therefore
// shows up in the next one as well, which is why the cases go on reading after the item of
// interest.
void check(const Reading& r) {
  SCOPED_TRACE(r.name);
  devices::ItemStream stream{devices::readable_part(r.bytes)};
  for (const std::string& read : r.reads) {
    SCOPED_TRACE(read);
    const bool number = read[0] == 'n';
    // The expected item starts after the kind and one space, so "t " stands for an empty text. An
    // entry needs at least those two characters, and a text that is just "!" cannot be expected,
    // as it means the failure.
    const std::string expected = read.substr(2);
    if (expected == "!") {
      try {
        if (number) {
          devices::read_number_item(stream);
        } else {
          devices::read_text_item(stream);
        }
        ADD_FAILURE() << "no failure";
      } catch (const devices::Failure& f) {
        EXPECT_EQ(f.error, Error::input_past_end_of_file);
      }
    } else if (number) {
      EXPECT_EQ(devices::read_number_item(stream), std::stof(expected));
    } else {
      EXPECT_EQ(devices::read_text_item(stream), expected);
    }
  }
}

TEST(ItemReaders, ReadFieldsAsTheirSeparatorsSay) {
  // In "1  ,2" the spaces and the comma make one separator, so the second read gives 2. In the
  // blank lines case each empty line is an item: the first reads as the number 0, the second as an
  // empty text, and only then come 5 and X.
  const Reading cases[] = {
      {"written form",
       " 12 \r\nAL\r\n 40 \r\nBO\r\n 40 \r\nCY\r\n 100 \r\n\r\n 2345 \r\nDEE\r\n",
       {"n 12", "t AL", "n 40", "t BO", "n 40", "t CY", "n 100", "t ", "n 2345", "t DEE", "n !"}},
      {"one line with commas", "12,AL, 40 ,BO\r\n", {"n 12", "t AL", "n 40", "t BO", "t !"}},
      {"one line with spaces", " 12   AL\r\n 40 BO", {"n 12", "t AL", "n 40", "t BO", "n !"}},
      // No CR ends the first name, so it runs on over every following line.
      {"LF-only line ends", " 12 \nAL\n 40 \nBO\n", {"n 12", "t AL 40 BO", "n !"}},
      {"blank lines", "\r\n\r\n 5 \r\nX\r\n", {"n 0", "t ", "n 5", "t X"}},
      {"letters as a number", "abc\r\nX\r\n", {"n 0", "t X"}},
      {"spaces around a name", "  ABC  \r\n 1 ", {"t ABC", "n 1"}},
      {"comma cuts a name", "A,B\r\n", {"t A", "t B"}},
      {"LF before a number", "\n7\r\n", {"n 7", "t !"}},
      {"number ended by a comma after spaces", "1  ,2", {"n 1", "n 2"}},
      {"quoted text keeps commas and spaces", "\" A,B \"  ,C\r\n", {"t  A,B ", "t C"}},
      {"quoted text keeps line ends", "\"A\r\nB\"\r\nC", {"t A\r\nB", "t C"}},
      {"quoted text runs to the end", "\"AB", {"t AB", "t !"}},
      {"text after a closing quote is the next item", "\"A\"x\r\n", {"t A", "t x"}},
      {"byte 26 ends the file", " 1 \r\nA\r\n\x1a 2 \r\nB\r\n", {"n 1", "t A", "n !"}},
      {"byte 26 ends a quoted text", "\"AB\x1a\"", {"t AB", "t !"}},
      {"only spaces left", "    ", {"t !"}},
      {"empty file", "", {"n !"}},
  };
  for (const Reading& r : cases) check(r);
}

TEST(ItemReaders, FourPairsFailOnTheFifthNumber) {
  // The CR LF after D closes that item and starts no empty one, so the fifth number fails instead
  // of reading as 0.
  check({"four pairs",
         " 1 \r\nA\r\n 2 \r\nB\r\n 3 \r\nC\r\n 4 \r\nD\r\n",
         {"n 1", "t A", "n 2", "t B", "n 3", "t C", "n 4", "t D", "n !"}});
}

}  // namespace
