// The score file's item readers on arbitrary bytes. Every read either returns an item and
// moves the reading position on, or fails with "Input past end of file" (only spaces are
// left) or "Overflow" (a number beyond the single range). A number item is always finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/errors.h"
#include "devices/item_readers.h"
#include "fuzz_check.h"

namespace {

bool only_spaces_from(std::string_view bytes, std::size_t position) {
  return bytes.find_first_not_of(' ', position) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader of each item, bit by bit (1: number, 0: text), over
  // and over; the score file's own order, number then text, is 0b01010101.
  const std::uint8_t readers = data[0];
  const std::string_view contents(reinterpret_cast<const char*>(data + 1), size - 1);
  devices::ItemStream stream{devices::readable_part(contents)};
  fuzz::check(stream.bytes.find(devices::end_of_file_byte) == std::string_view::npos,
              "nothing from byte 26 on is readable");
  for (unsigned item = 0;; ++item) {
    const std::size_t before = stream.position;
    const bool number = (readers >> (item % 8) & 1) != 0;
    try {
      if (number) {
        fuzz::check(std::isfinite(devices::read_number_item(stream)), "a number item is finite");
      } else {
        devices::read_text_item(stream);
      }
    } catch (const devices::Failure& failure) {
      if (failure.error == devices::Error::input_past_end_of_file) {
        fuzz::check(only_spaces_from(stream.bytes, before),
                    "the end of the file is met only at the end");
      } else {
        fuzz::check(number && failure.error == devices::Error::overflow,
                    "a reader fails only at the end or, for a number, with Overflow");
      }
      return 0;
    }
    fuzz::check(stream.position > before && stream.position <= stream.bytes.size(),
                "every item moves the reading position on, within the file");
  }
}
