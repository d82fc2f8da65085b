#include "front/picture_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "devices/errors.h"

namespace front {
namespace {

std::size_t word_at(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset] | static_cast<std::size_t>(bytes[offset + 1]) << 8;
}

[[noreturn]] void bad_file() { devices::fail(devices::Error::bad_file_mode, "load_picture"); }

}  // namespace

void store_picture(std::span<const std::uint8_t> file, PictureBuffer& buffer) {
  if (file.size() < picture_header_bytes) bad_file();
  const std::size_t length = word_at(file, picture_length_offset);
  // A longer load would run past the buffer.
  if (length > buffer.size()) bad_file();
  const auto data = file.subspan(picture_header_bytes);
  const std::size_t stored = std::min(length, data.size());
  std::copy_n(data.begin(), stored, buffer.begin());
  if (stored < length) bad_file();
  // The block is drawn from the buffer, so its size words must not reach beyond it.
  if (image_block_bytes(word_at(buffer, 0), word_at(buffer, 2)) > buffer.size()) bad_file();
}

void load_picture(PictureBuffer& buffer) {
  std::ifstream in(picture_file_name, std::ios::binary);
  if (!in) {
    std::error_code ignored;
    if (!std::filesystem::exists(picture_file_name, ignored))
      devices::fail(devices::Error::file_not_found, "load_picture");
    bad_file();
  }
  // Nothing beyond the header and a full buffer is ever used.
  std::vector<std::uint8_t> bytes(picture_header_bytes + picture_buffer_bytes);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) bad_file();
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  store_picture(bytes, buffer);
}

}  // namespace front
