#include "devices/item_readers.h"

#include "devices/errors.h"

namespace devices {

std::string_view readable_part(std::string_view contents) {
  return contents.substr(0, contents.find(end_of_file_byte));
}
float read_number_item(ItemStream&) { fail(Error::input_past_end_of_file); }
std::string read_text_item(ItemStream&) { fail(Error::input_past_end_of_file); }
float number_value(std::string_view) { return 0; }

}  // namespace devices
