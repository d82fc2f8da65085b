// The item readers of sequential input files: pure functions over a byte buffer
// and a reading position. They do not count lines; separators are spaces,
// commas, CR and CR LF as each reader says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace devices {

constexpr char end_of_file_byte = 26;  // ends the file from where it stands

struct ItemStream {
  std::string_view bytes;  // the file's contents
  std::size_t position = 0;
};

// The contents of a file as the readers see them: everything before the first byte 26.
std::string_view readable_part(std::string_view contents);

// The next number item; "Input past end of file" if only spaces are left,
// "Overflow" beyond the single range. Text that is no number reads as 0.
float read_number_item(ItemStream& stream);
// The next text item, quoted or unquoted; "Input past end of file" if only spaces are left.
std::string read_text_item(ItemStream& stream);

// The conversion of a collected number item: spaces, tabs and LFs ignored, then the
// longest beginning that is a number (decimal with E or D exponent, &H hex, &O or & octal).
float number_value(std::string_view item);

}  // namespace devices
