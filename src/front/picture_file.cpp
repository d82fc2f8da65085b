/*
 * Packs colour pictures into planar image blocks and back, wraps a block as a picture file, and
 * loads such a file into a fixed buffer. The encoder and decoder mirror each other, so a change of
 * layout must be made in both. load_picture only fetches the bytes; store_picture checks and
 * copies them, and leaves through bad_file when a check fails.
 */
#include "front/picture_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devices/errors.h"

namespace front {
namespace {

// Low byte first; the bytes at offset and offset + 1 must both exist.
std::size_t word_at(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset] | static_cast<std::size_t>(bytes[offset + 1]) << 8;
}

[[noreturn]] void bad_file() { devices::fail(devices::Error::bad_file_mode, "load_picture"); }

constexpr int planes = 4;

// Rounds up to whole bytes: width 10 takes (10 + 7) / 8 = 2.
std::size_t slice_bytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

}  // namespace

std::vector<std::uint8_t> encode_image_block(const ColourPicture& picture) {
  const std::size_t slice = slice_bytes(picture.width);
  std::vector<std::uint8_t> block(image_block_bytes(picture.width, picture.height));
  block[0] = static_cast<std::uint8_t>(picture.width);
  block[1] = static_cast<std::uint8_t>(picture.width >> 8);
  block[2] = static_cast<std::uint8_t>(picture.height);
  block[3] = static_cast<std::uint8_t>(picture.height >> 8);
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = 4 + static_cast<std::size_t>(y) * planes * slice;
    for (int x = 0; x < picture.width; ++x) {
      const int colour = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      for (int plane = 0; plane < planes; ++plane) {
        // Pixel x = 10 is in byte 1 of its slice, mask 0x80 >> 2 = 0x20; colour 9 sets it in
        // planes 0 and 3. Zero bits need no write, as the block starts zeroed.
        if (colour >> plane & 1) block[row + plane * slice + x / 8] |= std::uint8_t(0x80 >> x % 8);
      }
    }
  }
  return block;
}

ColourPicture decode_image_block(std::span<const std::uint8_t> block) {
  ColourPicture picture;
  picture.width = static_cast<int>(word_at(block, 0));
  picture.height = static_cast<int>(word_at(block, 2));
  const std::size_t slice = slice_bytes(picture.width);
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = 4 + static_cast<std::size_t>(y) * planes * slice;
    for (int x = 0; x < picture.width; ++x) {
      int colour = 0;
      for (int plane = 0; plane < planes; ++plane) {
        // For x = 10 the shift is 7 - 2 = 5, which brings the pixel's bit to the bottom before it
        // moves up to its plane's place in the colour.
        colour |= (block[row + plane * slice + x / 8] >> (7 - x % 8) & 1) << plane;
      }
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
          static_cast<std::uint8_t>(colour);
    }
  }
  return picture;
}

std::vector<std::uint8_t> picture_file_bytes(std::span<const std::uint8_t> block) {
  // The length word has 16 bits, so the block must be shorter than 65,536 bytes.
  const std::array<std::uint8_t, picture_header_bytes> header = {
      picture_marker,
      0,
      0,
      0,
      0,
      static_cast<std::uint8_t>(block.size()),
      static_cast<std::uint8_t>(block.size() >> 8)};
  std::vector<std::uint8_t> file(header.size() + block.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(block.begin(), block.end(), file.begin() + header.size());
  return file;
}

void store_picture(std::span<const std::uint8_t> file, PictureBuffer& buffer) {
  // Both the length word and the subspan below need a whole header.
  if (file.size() < picture_header_bytes) bad_file();
  const std::size_t length = word_at(file, picture_length_offset);
  // A longer load would run past the buffer.
  if (length > buffer.size()) bad_file();
  const auto data = file.subspan(picture_header_bytes);
  // With a length of 200 and 100 data bytes, 100 are copied before the load fails.
  const std::size_t stored = std::min(length, data.size());
  std::copy_n(data.begin(), stored, buffer.begin());
  if (stored < length) bad_file();
  // The block is drawn from the buffer, so its size words must not reach beyond it.
  if (image_block_bytes(word_at(buffer, 0), word_at(buffer, 2)) > buffer.size()) bad_file();
}

void load_picture(devices::Files& files, PictureBuffer& buffer) {
  // Nothing beyond the header and a full buffer is ever used.
  const std::string bytes = files.read_bytes(
      picture_file_name, picture_header_bytes + picture_buffer_bytes, "load_picture");
  // Viewed as unsigned, so that bytes from 0x80 up do not turn negative in word_at.
  store_picture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                buffer);
}

}  // namespace front
