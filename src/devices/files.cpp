#include "devices/files.h"

#include "devices/errors.h"

namespace devices {

Files::~Files() = default;

void Files::open_file(std::string_view, FileMode, int) { fail(Error::bad_file_mode); }
void Files::close_all_files() { open_.clear(); }
void Files::print_text(int, std::string_view, bool) { fail(Error::bad_file_mode); }
void Files::print_number(int, float, bool) { fail(Error::bad_file_mode); }
float Files::read_number_item(int) { fail(Error::bad_file_mode); }
std::string Files::read_text_item(int) { fail(Error::bad_file_mode); }

}  // namespace devices
