// The title picture file "ql.pic": a 7-byte header (marker byte, two address words
// that are not used, the data length L), then L bytes of an image block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/files.h"

namespace front {

constexpr std::size_t picture_buffer_bytes = 31'920;
constexpr std::size_t picture_header_bytes = 7;
constexpr std::size_t picture_length_offset = 5;  // the little-endian length word
inline constexpr char picture_file_name[] = "ql.pic";

// Where the picture's image block is loaded. It starts as zero bytes and is never
// cleared: a load overwrites only its first L bytes.
using PictureBuffer = std::array<std::uint8_t, picture_buffer_bytes>;

// The size of an image block of width w and height h: 4 + h * 4 * ceil(w / 8).
constexpr std::size_t image_block_bytes(std::size_t width, std::size_t height) {
  return 4 + height * 4 * ((width + 7) / 8);
}

// An image block: width word, height word, then per row four plane slices of
// ceil(w / 8) bytes, plane 0 first, the leftmost pixel in bit 7.
struct ColourPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour numbers 0 to 15, row by row
};
std::vector<std::uint8_t> encode_image_block(const ColourPicture& picture);
// The block at the start of `block`; its size words must fit the bytes given.
ColourPicture decode_image_block(std::span<const std::uint8_t> block);

// A whole picture file for a block: our marker byte, address words 0, L = the block's size.
constexpr std::uint8_t picture_marker = 'T';
std::vector<std::uint8_t> picture_file_bytes(std::span<const std::uint8_t> block);

// Stores the data of a picture file's bytes into the buffer, by the loader's rules:
// "Bad file mode" for a file shorter than its header; for a length word above the
// buffer (nothing is stored); for fewer data bytes than the length word (the bytes
// there are stored first); and for a block whose width and height words describe
// more than the buffer holds. Bytes after the L data bytes are ignored.
void store_picture(std::span<const std::uint8_t> file, PictureBuffer& buffer);

// Reads "ql.pic" from the current directory into the buffer ("File not found" if it
// is missing, "Bad file mode" if it is no regular file), with the rules of store_picture.
void load_picture(devices::Files& files, PictureBuffer& buffer);

}  // namespace front
