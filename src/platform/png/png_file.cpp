/*
 * Encodes colour numbers as 4-bit palette PNG data in memory, writes that data to disk, and
 * decodes PNG files back to colour numbers by exact palette match. Both directions keep libpng's
 * structures in a small owning class and run the libpng steps through `guarded`, which turns
 * libpng's longjmp into a false result; the caller then throws with the message saved in
 * PngErrors. Buffers are therefore created outside the guarded steps, which only refer to them.
 * Writing checks sizes and colours before it packs a row, and reading checks the row layout before
 * it allocates pixels.
 */
#include "platform/png/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace platform::png {
namespace {

// A damaged header must not make us ask for gigabytes; our pictures are far smaller.
constexpr png_uint_32 max_side_px = 4096;
// Sixteen colours are what four bits can number, so this and bits_per_pixel must change together,
// along with pack_row's two pixels to a byte.
constexpr int colour_count = 16;
constexpr int bits_per_pixel = 4;
constexpr std::size_t signature_bytes = 8;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error(path + ": " + what);
}

// libpng's errors end in a longjmp back to `guarded`; the message is kept here.
struct PngErrors {
  char message[256] = "unknown PNG error";
};

// libpng requires that its error handler never returns. The text is copied first, cut to the
// buffer's size, because the jump abandons the stack frames it may live in.
void on_png_error(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an odd gamma value, an unknown chunk) do not stop us.
void on_png_warning(png_structp, png_const_charp) {}

// Runs libpng calls with libpng's error exit set; false when libpng reported an
// error. `steps` must hold no objects with destructors: a longjmp skips them.
template <typename Steps>
bool guarded(png_structp png, Steps&& steps) {
  // The jump target is good only while this call is running, so libpng calls that can raise an
  // error belong inside `steps`.
  if (setjmp(png_jmpbuf(png))) return false;
  steps();
  return true;
}

class File {
 public:
  // A failed open throws here, so get() gives an open stream until close() is called.
  File(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {
    if (!file_) fail(path, std::generic_category().message(errno));
  }
  ~File() {
    if (file_) std::fclose(file_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::FILE* get() const { return file_; }
  // Closes the file; false when buffered data could not be written.
  bool close() {
    // fclose flushes the buffer, so a full disk may show up only here. The stream is gone even
    // when it fails, hence the null that keeps the destructor from closing it twice.
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_;
};

// Owns libpng's read structures. libpng keeps the address of `errors`, so that object must outlive
// the Reader; png_ is declared before info_ because info_ is made from it.
class Reader {
 public:
  explicit Reader(PngErrors& errors)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {
    // A constructor that throws gets no destructor call, so a png_ that was created without its
    // info_ is released here.
    if (!info_) {
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw std::runtime_error("out of memory for reading a PNG file");
    }
  }
  ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

class Writer {
 public:
  explicit Writer(PngErrors& errors)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {
    if (!info_) {
      png_destroy_write_struct(&png_, nullptr);
      throw std::runtime_error("out of memory for writing a PNG file");
    }
  }
  ~Writer() { png_destroy_write_struct(&png_, &info_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

std::string pixel_name(std::size_t x, std::size_t y) {
  return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Packs one source row of colour numbers, each repeated scale_x times, two to a byte.
void pack_row(const std::uint8_t* source, int width, int scale_x, png_byte* packed) {
  // The first pixel of a pair goes in the high four bits: colours 1, 2, 3 at scale 1 become 0x12,
  // 0x30. The high half assigns the whole byte, which leaves the low half zero when the row ends
  // on an odd pixel.
  std::size_t out = 0;
  for (int x = 0; x < width; ++x) {
    for (int copy = 0; copy < scale_x; ++copy, ++out) {
      if (out % 2 == 0) {
        packed[out / 2] = png_byte(source[x] << bits_per_pixel);
      } else {
        packed[out / 2] = png_byte(packed[out / 2] | source[x]);
      }
    }
  }
}

}  // namespace

namespace {
void add_to_string(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}
// Given a null flush function, libpng would use its own, which takes the io pointer for a FILE;
// here it is a string.
void flush_nothing(png_structp) {}
}  // namespace

std::string indexed_png(const std::string& path, std::span<const std::uint8_t> pixels, int width,
                        int height, const Palette& palette, const PngWriteOptions& options) {
  if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height)) {
    fail(path, "the picture's size does not match its pixels");
  }
  // The products are taken as std::size_t so that they cannot overflow int; once they pass, the
  // int products for out_width and out_height fit too.
  if (options.scale_x < 1 || options.scale_y < 1 ||
      std::size_t(width) * std::size_t(options.scale_x) > max_side_px ||
      std::size_t(height) * std::size_t(options.scale_y) > max_side_px) {
    fail(path, "the picture cannot be scaled by " + std::to_string(options.scale_x) + " x " +
                   std::to_string(options.scale_y));
  }
  if (options.aspect && (options.aspect->width == 0 || options.aspect->height == 0)) {
    fail(path, "a pixel aspect needs a width and a height above 0");
  }
  // A number of 16 or more would spill into the neighbouring pixel's bits in pack_row. The index
  // gives the position: 645 in a picture 320 wide is pixel (5, 2).
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] >= colour_count) {
      fail(path, "colour " + std::to_string(pixels[i]) + " at " +
                     pixel_name(i % std::size_t(width), i / std::size_t(width)) +
                     " is not in the palette");
    }
  }

  const auto out_width = png_uint_32(width * options.scale_x);
  const auto out_height = png_uint_32(height * options.scale_y);
  // Rounded up, so that an odd last pixel gets a byte: 5 pixels take 3 bytes.
  const std::size_t row_bytes = (out_width + 1) / 2;
  std::vector<png_byte> packed(row_bytes * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    pack_row(&pixels[std::size_t(y) * std::size_t(width)], width, options.scale_x,
             &packed[std::size_t(y) * row_bytes]);
  }
  // Each packed row serves scale_y rows of the file.
  std::vector<png_bytep> rows(out_height);
  // With scale_y 6, file rows 0 to 5 point to packed row 0 and row 6 to packed row 1, so the
  // repeats cost no extra memory.
  for (png_uint_32 y = 0; y < out_height; ++y) {
    rows[y] = &packed[(y / png_uint_32(options.scale_y)) * row_bytes];
  }
  png_color colours[colour_count];
  for (int i = 0; i < colour_count; ++i) {
    colours[i] = {palette[std::size_t(i)].r, palette[std::size_t(i)].g, palette[std::size_t(i)].b};
  }

  std::string bytes;
  // Declared before the writer, so it is destroyed after it.
  PngErrors errors;
  Writer writer(errors);
  png_structp png = writer.png();
  png_infop info = writer.info();
  const bool written = guarded(png, [&] {
    png_set_write_fn(png, &bytes, add_to_string, flush_nothing);
    png_set_IHDR(png, info, out_width, out_height, bits_per_pixel, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, colour_count);
    if (options.aspect) {
      // pHYs counts pixels per unit: a pixel that is narrower than tall has more across.
      png_set_pHYs(png, info, options.aspect->height, options.aspect->width,
                   PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
  });
  if (!written) fail(path, errors.message);
  return bytes;
}

void write_indexed_png(const std::string& path, std::span<const std::uint8_t> pixels, int width,
                       int height, const Palette& palette, const PngWriteOptions& options) {
  // The whole PNG is made before the file is opened, since "wb" empties an existing file: a
  // picture that fails to encode leaves it untouched.
  const std::string bytes = indexed_png(path, pixels, width, height, palette, options);
  File file(path, "wb");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Saved at once, because closing the file may change errno.
  const int error = errno;
  // close() stands first so that it runs even after a short write; the file is then closed before
  // it is removed.
  if (!file.close() || !written) {
    const std::string why = std::generic_category().message(written ? errno : error);
    std::remove(path.c_str());  // leave no half-written picture behind
    fail(path, why);
  }
}

ColourNumberImage read_png_as_colour_numbers(const std::string& path, const Palette& palette) {
  File file(path, "rb");
  png_byte signature[signature_bytes];
  if (std::fread(signature, 1, signature_bytes, file.get()) != signature_bytes ||
      png_sig_cmp(signature, 0, signature_bytes) != 0) {
    fail(path, "not a PNG file");
  }

  PngErrors errors;
  Reader reader(errors);
  png_structp png = reader.png();
  png_infop info = reader.info();
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::size_t row_bytes = 0;
  // Every kind of PNG is turned into 8-bit RGBA: palettes and small greys expanded,
  // 16-bit samples scaled, grey copied to RGB, an opaque alpha added where none is.
  const bool header_read = guarded(png, [&] {
    png_init_io(png, file.get());
    // The signature has already been read from the stream, so libpng must be told to start after
    // it.
    png_set_sig_bytes(png, int(signature_bytes));
    png_set_user_limits(png, max_side_px, max_side_px);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions asked for above to `info`, so they must all come before it; the row
    // size read below is then that of the converted rows.
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    row_bytes = png_get_rowbytes(png, info);
  });
  if (!header_read) fail(path, errors.message);
  constexpr std::size_t rgba_bytes = 4;
  // The pixel loop steps through the buffer four bytes at a time, so a 320-pixel row must be
  // exactly 1280 bytes.
  if (row_bytes != std::size_t(width) * rgba_bytes) fail(path, "unexpected PNG row layout");

  std::vector<png_byte> rgba(row_bytes * height);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = &rgba[y * row_bytes];
  const bool image_read = guarded(png, [&] {
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so damage after the last row is an error as well.
    png_read_end(png, nullptr);
  });
  if (!image_read) fail(path, errors.message);

  ColourNumberImage image{int(width), int(height), std::vector<std::uint8_t>(rgba.size() / 4)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const png_byte* p = &rgba[i * rgba_bytes];
    const std::size_t x = i % width;
    const std::size_t y = i / width;
    if (p[3] != 0xFF) fail(path, pixel_name(x, y) + " is not fully opaque");
    std::size_t entry = 0;
    // The lowest entry wins when the palette holds a colour twice, so a picture that used the
    // higher number comes back with the lower one.
    while (entry < palette.size() &&
           (palette[entry].r != p[0] || palette[entry].g != p[1] || palette[entry].b != p[2])) {
      ++entry;
    }
    if (entry == palette.size()) {
      // Room for the hash sign, six hex digits and the closing zero.
      char colour[8];
      std::snprintf(colour, sizeof colour, "#%02X%02X%02X", p[0], p[1], p[2]);
      fail(path, "the colour " + std::string(colour) + " of " + pixel_name(x, y) +
                     " is not in the palette");
    }
    image.pixels[i] = std::uint8_t(entry);
  }
  return image;
}

}  // namespace platform::png
