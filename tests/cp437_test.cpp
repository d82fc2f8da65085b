// Typed text (UTF-8) as code page 437 codes.
#include "platform/input/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Encodes in one to three bytes, which reaches U+FFFF; there is no four-byte form. For é, U+00E9,
// the two-byte branch gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(TextInput, ConvertsCharactersAndDropsWhatHasNoCode) {
  struct Case {
    const char* name;
    std::string typed;
    std::string codes;
  };
  // Dropped input must not take its neighbours along, hence the letters beside the bad bytes. The
  // euro literal is split because \xAC would otherwise read the b as another hex digit.
  const Case cases[] = {
      {"ascii", "Ab 1~", "Ab 1~"},
      {"accented", "\xC3\xA9\xC3\x87", "\x82\x80"},               // é Ç
      {"box and shade", "\xE2\x95\x90\xE2\x96\x91", "\xCD\xB0"},  // ═ ░
      {"no-break space", "\xC2\xA0", "\xFF"},
      {"euro sign has no code",
       "a\xE2\x82\xAC"
       "b",
       "ab"},
      {"emoji has no code", "\xF0\x9F\x98\x80", ""},
      {"control codes come from keys", "\t\r\x7F", ""},
      {"face symbol is not typed", "\xE2\x98\xBA", ""},  // ☺
      {"truncated sequence", "x\xC3", "x"},
      {"overlong slash", "\xC0\xAF/", "/"},
      {"stray continuation", "\x80y", "y"},
      {"surrogate", "\xED\xA0\x80z", "z"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_from_utf8(c.typed), c.codes) << c.name;
}

TEST(TextInput, EveryUpperCodeHasOneCharacter) {
  for (int code = 128; code < 256; ++code) {
    const char32_t c = cp437_upper_half[static_cast<std::size_t>(code - 128)];
    // If two codes shared a character, one of them would fail here, as the conversion back can
    // give only one.
    EXPECT_EQ(cp437_from_utf8(utf8(c)), std::string(1, static_cast<char>(code))) << code;
  }
}

}  // namespace
}  // namespace platform
