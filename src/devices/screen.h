// GraphicsScreen: the paged 16-colour pixel screen the game draws on.
// Pages are plain memory, one byte (a colour number 0 to 15) per pixel, row by row.
// All drawing goes to the active page; the platform shows the visible page.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "devices/errors.h"
#include "devices/real.h"
#include "platform/platform.h"

namespace devices {

// The default palette of both graphics modes: colour number -> displayed RGB.
constexpr platform::Palette default_palette = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// The game's two graphics modes: everything the player sees is in the 320 x 200 mode;
// the title passes through the 640 x 350 mode so that changing back resets the display.
constexpr int mode_320x200 = 7;
constexpr int mode_640x350 = 9;
// The pages of a flight and of the high-score screen: each picture is drawn on the
// hidden page and copied whole onto the shown one, so no half-drawn picture is seen.
constexpr int drawing_page = 0;
constexpr int shown_page = 1;

struct ModeInfo {
  int mode;   // the game's mode number
  int width;  // pixels
  int height;
  int pages;
  int text_columns;
  int cell_height;  // pixel rows of one text row
};
constexpr std::array<ModeInfo, 2> screen_modes = {{
    {mode_320x200, 320, 200, 8, 40, 8},
    {mode_640x350, 640, 350, 2, 80, 14},
}};

constexpr int text_rows = 25;  // row 25 exists but never scrolls
constexpr int text_window_bottom = 24;

// The text cursor: 1-based; column may be one past the last (the pending position).
struct TextCursor {
  int row = 1;
  int column = 1;
};

// Action codes of put_image.
enum class ImageAction : std::uint8_t { or_ = 0, and_ = 1, not_ = 2, copy = 3, xor_ = 4 };

// Real coordinates farther out than this are clamped to it before they become whole
// numbers: far off every screen either way, and no conversion can overflow.
constexpr long coordinate_limit_px = 1L << 30;

// A real coordinate as a pixel coordinate: nearest, ties to even. NaN counts as far off.
// Inlined, so that a software real's value stays in registers.
[[gnu::always_inline]] inline long pixel_coordinate(Real value) {
  if (magnitude(value) <= coordinate_limit_px) [[likely]]
    return whole(value);
  return value > 0 ? coordinate_limit_px : -coordinate_limit_px;
}

// The same for a single, rounded as a single: its nearest whole number is that of its
// value as a Real, and the conversion is one instruction where the machine has one.
// WebAssembly has no instruction for lrint, whose library call costs more than the rest
// of a box, but rounds to the nearest whole single, ties to even, in one: below 2^30 in
// magnitude that single converts to the same whole number exactly.
inline long single_pixel_coordinate(float value) {
  if (std::fabs(value) <= static_cast<float>(coordinate_limit_px)) [[likely]] {
#ifdef __wasm__
    return static_cast<long>(__builtin_nearbyintf(value));
#else
    return std::lrint(value);
#endif
  }
  return value > 0 ? coordinate_limit_px : -coordinate_limit_px;
}

class GraphicsScreen {
 public:
  explicit GraphicsScreen(platform::Platform& platform);

  // Selects a mode and pages; "Illegal function call" for an unknown mode or page,
  // and the previous state is kept. Given only an active page, the visible page is
  // the same page. A change of mode clears every page.
  void set_screen_mode(int mode, std::optional<int> active = {}, std::optional<int> visible = {});

  // Coordinates are reals, each rounded to the nearest pixel (ties to even).
  // Colours above 15 draw as 15, a negative one is an "Illegal function call";
  // off-screen parts are silently not drawn. Drawing needs a graphics mode.
  void plot_point(Real x, Real y, int colour) {
    const std::uint8_t c = colour_byte(colour);
    // Past the limit (or NaN) a point is off every screen; one test covers both.
    if (!(magnitude(x) + magnitude(y) <= coordinate_limit_px)) return;
    const long px = whole(x), py = whole(y);
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
    // Prepared first: after a byte store every member would have to be read again.
    begin_drawing();
    std::uint8_t* const pixel = active_data_ + py * width_ + px;
    *pixel = c;
  }

  // Plots points already rounded to whole pixels on the active page by plot_point's
  // rules, holding the page's place and size itself: a picture drawn point by point
  // then costs one store a point, where each store through the screen would make it
  // read its members again. Valid while the mode and the active page stay.
  class PixelPlotter {
   public:
    void plot(long px, long py, int colour) {
      if (colour < 0) [[unlikely]]
        fail(Error::illegal_function_call);
      if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
      pixels_[py * width_ + px] = static_cast<std::uint8_t>(colour > 15 ? 15 : colour);
    }
    // Plots a row of cells at once, as plot would one by one: pixel (px + i, py) takes
    // colours[i] where mask[i] is 0xFF and keeps its colour where mask[i] is 0. The
    // colours lie within 0 to 15 and are 0 where the mask is; N is whole 16-byte blocks,
    // each combined as one block (a vector of the compiler's, so that every optimisation
    // level makes the same few instructions of it).
    template <std::size_t N>
    void plot_row(long px, long py, const std::array<std::uint8_t, N>& colours,
                  const std::array<std::uint8_t, N>& mask) {
      static_assert(N % sizeof(Block) == 0);
      if (py < 0 || py >= height_) return;
      if (px < 0 || px + static_cast<long>(N) > width_) [[unlikely]] {
        for (std::size_t i = 0; i < N; ++i)
          if (mask[i] != 0) plot(px + static_cast<long>(i), py, colours[i]);
        return;
      }
      std::uint8_t* const row = pixels_ + py * width_ + px;
      for (std::size_t i = 0; i < N; i += sizeof(Block)) {
        Block old_pixels, cell_colours, cells;
        std::memcpy(&old_pixels, row + i, sizeof(Block));
        std::memcpy(&cell_colours, colours.data() + i, sizeof(Block));
        std::memcpy(&cells, mask.data() + i, sizeof(Block));
        old_pixels = (old_pixels & ~cells) | cell_colours;
        std::memcpy(row + i, &old_pixels, sizeof(Block));
      }
    }

   private:
    friend class GraphicsScreen;
    using Block = std::uint8_t __attribute__((vector_size(16)));
    PixelPlotter(std::uint8_t* pixels, long width, long height)
        : pixels_(pixels), width_(width), height_(height) {}
    std::uint8_t* pixels_;
    long width_;
    long height_;
  };
  // "Illegal function call" without a graphics mode, like every drawing operation.
  PixelPlotter pixel_plotter() {
    if (!info_) fail(Error::illegal_function_call);
    begin_drawing();
    return {active_data_, width_, height_};
  }
  // Both end points included. A slanted line with an end point beyond
  // coordinate_limit_px is drawn towards the clamped end point (the game draws none).
  void draw_line(Real x1, Real y1, Real x2, Real y2, int colour);
  // Four edges, each a line clipped by itself: an edge beyond the screen is not drawn.
  // The corners are rounded here, where the caller's reals are still in registers.
  void draw_box(Real x1, Real y1, Real x2, Real y2, int colour) {
    const std::uint8_t c = colour_byte(colour);
    draw_whole_box(pixel_coordinate(x1), pixel_coordinate(y1), pixel_coordinate(x2),
                   pixel_coordinate(y2), c);
  }
  // draw_box with corners already rounded to pixels.
  void draw_pixel_box(long x1, long y1, long x2, long y2, int colour) {
    draw_whole_box(x1, y1, x2, y2, colour_byte(colour));
  }
  void fill_box(Real x1, Real y1, Real x2, Real y2, int colour);  // clamped to the screen
  // fill_box with corners already rounded to pixels, less the box's outline: what
  // draw_pixel_box of the same corners leaves of the fill when it is drawn over it.
  void fill_pixel_box_inside(long x1, long y1, long x2, long y2, int colour);
  // Draws an image block (width word, height word, rows of four plane slices) with its
  // top-left pixel at (x, y), combining each pixel with the action; "Illegal function
  // call" and nothing drawn if it does not fit on the screen, the action is unknown or
  // the block is shorter than its width and height describe.
  void put_image(int x, int y, std::span<const std::uint8_t> block, int action);
  void copy_page(int from, int to);  // a copy onto the visible page is shown (paced)
  // The same as copy_page for everything that can be seen or read, without the copy
  // when it is not needed: the two pages trade their memory, and `from` is copied back
  // only if it is used before it is wholly overwritten. A frame drawn on a hidden page,
  // shown, then cleared thus costs no copy.
  void copy_page_lazily(int from, int to);
  void clear_screen();  // active page to colour 0, its text cursor to (1, 1)

  // Shows the visible page at once if anything was drawn on it since it was last shown.
  void show_if_changed();
  // Shows the visible page for the given reason (pacing is the platform's).
  void show(platform::Show why);

  // State, for the text service, the tools and the tests.
  int mode() const { return info_ ? info_->mode : 0; }  // 0: the start-up text display
  const ModeInfo& info() const { return *info_; }
  int width() const { return info_->width; }
  int height() const { return info_->height; }
  int active_page() const { return active_; }
  int visible_page() const { return visible_; }
  const platform::Palette& palette() const { return palette_; }
  std::span<const std::uint8_t> page(int n) const {
    if (n == stale_page_) [[unlikely]]
      make_pending_copy();
    return {pages_[n], page_size()};
  }
  // The active page's pixels, for services that draw on it directly (text).
  std::span<std::uint8_t> active_pixels() {
    begin_drawing();
    return {active_data_, page_size()};
  }

  TextCursor& cursor() { return cursors_[active_]; }  // the active page's text cursor
  int text_colour() const { return text_colour_; }
  void set_text_colour_value(int colour) { text_colour_ = colour; }

  // Returns the display to the start-up text mode (the end of the program); safe in
  // any state, also before the first mode and twice.
  void restore_start_up_mode();

 private:
  std::size_t page_size() const { return static_cast<std::size_t>(width_) * height_; }
  // The byte a colour argument draws: above 15 draws as 15; negative, or no
  // graphics mode to draw in, is an "Illegal function call".
  std::uint8_t colour_byte(int colour) const {
    if (colour < 0 || !info_) [[unlikely]]
      fail(Error::illegal_function_call);
    return static_cast<std::uint8_t>(colour > 15 ? 15 : colour);
  }
  // Before anything is drawn on the active page: a copy still owed is made, and a
  // drawing on the shown page is noted for show_if_changed.
  void begin_drawing() {
    if (stale_page_ >= 0) [[unlikely]]
      make_pending_copy();
    if (active_ == visible_) changed_ = true;
  }
  // Makes the copy that copy_page_lazily left owing.
  void make_pending_copy() const;
  // Points every page at its own part of the memory; nothing is owed.
  void place_pages();
  void select_pages(int active, int visible);
  void check_page(int page) const;
  // Rows and columns of one colour, already clipped to the screen.
  void fill_rows(long x1, long y1, long x2, long y2, std::uint8_t colour);
  // A horizontal or vertical line between whole end points, clipped to the screen.
  void draw_whole_line(long x1, long y1, long x2, long y2, std::uint8_t colour);
  void draw_whole_box(long ax, long ay, long bx, long by, std::uint8_t colour);

  platform::Platform& platform_;
  const ModeInfo* info_ = nullptr;
  int width_ = 0;  // of the mode in force; 0 in the start-up text display
  int height_ = 0;
  std::vector<std::uint8_t> memory_;  // every page of the mode
  // Where each page's pixels are: copy_page_lazily trades two pages' places.
  std::array<std::uint8_t*, 8> pages_{};
  // After copy_page_lazily, page stale_page_ holds old pixels and owes a copy of page
  // stale_source_, made when either is next used (a read of a page makes it too, so
  // it is mutable); -1: nothing is owed.
  mutable int stale_page_ = -1;
  mutable int stale_source_ = -1;
  std::uint8_t* active_data_ = nullptr;
  std::array<TextCursor, 8> cursors_{};
  int active_ = 0;
  int visible_ = 0;
  int text_colour_ = 15;
  bool changed_ = false;
  platform::Palette palette_ = default_palette;
};

}  // namespace devices
