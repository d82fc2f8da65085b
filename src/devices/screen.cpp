#include "devices/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace devices {
namespace {

const ModeInfo* find_mode(int mode) {
  for (const ModeInfo& info : screen_modes)
    if (info.mode == mode) return &info;
  return nullptr;
}

// Outcode clipping of a general line against the screen rectangle 0..w-1, 0..h-1.
// Cuts are computed from the original line, so rounding never accumulates.
enum Outcode : unsigned { left = 1, right = 2, above = 4, below = 8 };

unsigned outcode(long x, long y, long w, long h) {
  unsigned code = 0;
  if (x < 0)
    code |= left;
  else if (x >= w)
    code |= right;
  if (y < 0)
    code |= above;
  else if (y >= h)
    code |= below;
  return code;
}

// Coordinates stay within 2^31 of each other, so the products are exact in a Real.
long cut(long from, long delta, long along, long span) {
  return from +
         whole(static_cast<Real>(delta) * static_cast<Real>(along) / static_cast<Real>(span));
}

bool clip_line(long& x1, long& y1, long& x2, long& y2, long w, long h) {
  const long ox = x1, oy = y1, dx = x2 - x1, dy = y2 - y1;
  unsigned c1 = outcode(x1, y1, w, h), c2 = outcode(x2, y2, w, h);
  // Each pass settles one edge of one end point; a line that grazes a corner
  // from outside may keep bouncing between two edges, and is dropped.
  for (int pass = 0; pass < 8; ++pass) {
    if ((c1 | c2) == 0) return true;
    if (c1 & c2) return false;
    const unsigned out = c1 ? c1 : c2;
    long x, y;
    if (out & above) {
      y = 0;
      x = cut(ox, dx, y - oy, dy);
    } else if (out & below) {
      y = h - 1;
      x = cut(ox, dx, y - oy, dy);
    } else if (out & left) {
      x = 0;
      y = cut(oy, dy, x - ox, dx);
    } else {
      x = w - 1;
      y = cut(oy, dy, x - ox, dx);
    }
    if (out == c1) {
      x1 = x, y1 = y, c1 = outcode(x, y, w, h);
    } else {
      x2 = x, y2 = y, c2 = outcode(x, y, w, h);
    }
  }
  return false;
}

}  // namespace

GraphicsScreen::GraphicsScreen(platform::Platform& platform) : platform_(platform) {}

void GraphicsScreen::set_screen_mode(int mode, std::optional<int> active,
                                     std::optional<int> visible) {
  const ModeInfo* next = find_mode(mode);
  if (!next) fail(Error::illegal_function_call);
  const bool mode_changes = next != info_;
  const int kept_active = mode_changes ? 0 : active_;
  const int kept_visible = mode_changes ? 0 : visible_;
  const int a = active.value_or(kept_active);
  const int v = visible.value_or(active ? *active : kept_visible);
  if (a < 0 || a >= next->pages || v < 0 || v >= next->pages) fail(Error::illegal_function_call);
  if (!mode_changes && a == active_ && v == visible_) return;

  text_colour_ = 15;
  if (mode_changes) {
    info_ = next;
    width_ = next->width;
    height_ = next->height;
    memory_.assign(page_size() * static_cast<std::size_t>(next->pages), 0);
    place_pages();
    palette_ = default_palette;
    cursors_.fill(TextCursor{});
    changed_ = true;
  }
  select_pages(a, v);
}

void GraphicsScreen::place_pages() {
  static_assert(std::tuple_size_v<decltype(pages_)> >= 8, "a page place for every page of a mode");
  pages_.fill(nullptr);
  for (int n = 0; info_ != nullptr && n < info_->pages; ++n)
    pages_[n] = memory_.data() + static_cast<std::size_t>(n) * page_size();
  stale_page_ = stale_source_ = -1;
}

void GraphicsScreen::make_pending_copy() const {
  std::memcpy(pages_[stale_page_], pages_[stale_source_], page_size());
  stale_page_ = stale_source_ = -1;
}

void GraphicsScreen::select_pages(int active, int visible) {
  active_ = active;
  active_data_ = pages_[active];
  if (visible != visible_) changed_ = true;
  visible_ = visible;
}

void GraphicsScreen::check_page(int page) const {
  if (!info_ || page < 0 || page >= info_->pages) fail(Error::illegal_function_call);
}

void GraphicsScreen::fill_rows(long x1, long y1, long x2, long y2, std::uint8_t colour) {
  const auto row_length = static_cast<std::size_t>(x2 - x1 + 1);
  // A page owing a copy that is wholly overwritten needs the copy no more.
  if (active_ == stale_page_ && row_length == static_cast<std::size_t>(width_) && y1 == 0 &&
      y2 == height_ - 1L)
    stale_page_ = stale_source_ = -1;
  begin_drawing();
  std::uint8_t* start = active_data_ + y1 * width_ + x1;
  if (row_length == static_cast<std::size_t>(width_)) {
    std::memset(start, colour, row_length * static_cast<std::size_t>(y2 - y1 + 1));
  } else {
    for (long y = y1; y <= y2; ++y, start += width_) std::memset(start, colour, row_length);
  }
}

void GraphicsScreen::draw_whole_line(long x1, long y1, long x2, long y2, std::uint8_t colour) {
  if (y1 == y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 < 0 || y1 >= height_ || x2 < 0 || x1 >= width_) return;
    fill_rows(std::max(x1, 0L), y1, std::min(x2, width_ - 1L), y1, colour);
  } else {
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || x1 >= width_ || y2 < 0 || y1 >= height_) return;
    y1 = std::max(y1, 0L);
    y2 = std::min(y2, height_ - 1L);
    begin_drawing();
    // A local pointer: the byte stores could alias the members, which would be reloaded.
    const long stride = width_;
    std::uint8_t* pixel = active_data_ + y1 * stride + x1;
    for (long y = y1; y <= y2; ++y, pixel += stride) *pixel = colour;
  }
}

void GraphicsScreen::draw_line(Real x1, Real y1, Real x2, Real y2, int colour) {
  const std::uint8_t c = colour_byte(colour);
  long ax = pixel_coordinate(x1), ay = pixel_coordinate(y1);
  long bx = pixel_coordinate(x2), by = pixel_coordinate(y2);
  if (ax == bx || ay == by) return draw_whole_line(ax, ay, bx, by, c);
  if (!clip_line(ax, ay, bx, by, width_, height_)) return;
  begin_drawing();
  // Bresenham from the first end point to the second, both included.
  const long dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const long sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  long error = dx + dy;
  while (true) {
    active_data_[ay * width_ + ax] = c;
    if (ax == bx && ay == by) break;
    const long twice = 2 * error;
    if (twice >= dy) error += dy, ax += sx;
    if (twice <= dx) error += dx, ay += sy;
  }
}

// The four edges, each clipped by itself: an edge whose own line lies off the screen is
// not drawn. The outline is the same for corners in either order, so they are sorted;
// the side edges then cover only the rows between the top and bottom edges, which have
// drawn the corner pixels already.
void GraphicsScreen::draw_whole_box(long ax, long ay, long bx, long by, std::uint8_t c) {
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  if (bx < 0 || by < 0 || ax >= width_ || ay >= height_) return;
  begin_drawing();
  // Local copies: the byte stores could alias the members, which would be reloaded.
  const long stride = width_;
  std::uint8_t* const page = active_data_;
  const long left = std::max(ax, 0L), right = std::min(bx, stride - 1);
  const auto span = static_cast<std::size_t>(right - left + 1);
  if (ay >= 0) std::memset(page + ay * stride + left, c, span);
  if (by < height_ && by != ay) std::memset(page + by * stride + left, c, span);
  const long top = std::max(ay + 1, 0L), bottom = std::min(by - 1, height_ - 1L);
  const bool left_shown = ax >= 0, right_shown = bx < stride && bx != ax;
  if (top > bottom) return;
  std::uint8_t* pixel = page + top * stride;
  if (left_shown && right_shown) {
    // Both edges in one pass down the rows: half the loop, the same pixels.
    const long apart = bx - ax;
    pixel += ax;
    for (long y = top; y <= bottom; ++y, pixel += stride) {
      pixel[0] = c;
      pixel[apart] = c;
    }
  } else if (left_shown || right_shown) {
    pixel += left_shown ? ax : bx;
    for (long y = top; y <= bottom; ++y, pixel += stride) *pixel = c;
  }
}

void GraphicsScreen::fill_box(Real x1, Real y1, Real x2, Real y2, int colour) {
  const std::uint8_t c = colour_byte(colour);
  long ax = pixel_coordinate(x1), ay = pixel_coordinate(y1);
  long bx = pixel_coordinate(x2), by = pixel_coordinate(y2);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  if (bx < 0 || by < 0 || ax >= width_ || ay >= height_) return;
  fill_rows(std::max(ax, 0L), std::max(ay, 0L), std::min(bx, width_ - 1L),
            std::min(by, height_ - 1L), c);
}

void GraphicsScreen::fill_pixel_box_inside(long x1, long y1, long x2, long y2, int colour) {
  const std::uint8_t c = colour_byte(colour);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // One pixel in from every side; an outline edge off the screen is not drawn, and the
  // fill does not reach past the screen's edge either.
  ++x1, ++y1, --x2, --y2;
  if (x1 > x2 || y1 > y2 || x2 < 0 || y2 < 0 || x1 >= width_ || y1 >= height_) return;
  fill_rows(std::max(x1, 0L), std::max(y1, 0L), std::min(x2, width_ - 1L),
            std::min(y2, height_ - 1L), c);
}

void GraphicsScreen::put_image(int x, int y, std::span<const std::uint8_t> block, int action) {
  if (!info_ || action < 0 || action > 4 || block.size() < 4) fail(Error::illegal_function_call);
  const long w = block[0] | block[1] << 8;
  const long h = block[2] | block[3] << 8;
  const long right_x = long{x} + w - 1, bottom_y = long{y} + h - 1;
  const auto on_screen = [this](long px, long py) {
    return px >= 0 && py >= 0 && px < width_ && py < height_;
  };
  if (!on_screen(x, y) || !on_screen(right_x, bottom_y)) fail(Error::illegal_function_call);
  const auto slice = static_cast<std::size_t>((w + 7) / 8);
  if (block.size() < 4 + static_cast<std::size_t>(h) * 4 * slice)
    fail(Error::illegal_function_call);

  begin_drawing();
  // The four planes are independent, so assembling the block's colour number and
  // combining it with the screen's once gives the same pixels as four plane passes.
  const auto how = static_cast<ImageAction>(action);
  const std::uint8_t* row_data = block.data() + 4;
  for (long j = 0; j < h; ++j, row_data += 4 * slice) {
    std::uint8_t* target = active_data_ + (y + j) * width_ + x;
    for (long i = 0; i < w; ++i) {
      const auto byte = static_cast<std::size_t>(i / 8);
      const int bit = 7 - static_cast<int>(i % 8);
      int b = 0;
      for (std::size_t plane = 0; plane < 4; ++plane)
        b |= ((row_data[plane * slice + byte] >> bit) & 1) << plane;
      const int s = target[i];
      int result = b;
      switch (how) {
        case ImageAction::or_:
          result = s | b;
          break;
        case ImageAction::and_:
          result = s & b;
          break;
        case ImageAction::not_:
          result = ~b;
          break;
        case ImageAction::copy:
          result = b;
          break;
        case ImageAction::xor_:
          result = s ^ b;
          break;
      }
      target[i] = static_cast<std::uint8_t>(result & 0x0F);
    }
  }
}

void GraphicsScreen::copy_page(int from, int to) {
  check_page(from);
  check_page(to);
  if (from == to) return;
  if (stale_page_ >= 0) make_pending_copy();
  std::memcpy(pages_[to], pages_[from], page_size());
  if (to == visible_) show(platform::Show::frame);
}

void GraphicsScreen::copy_page_lazily(int from, int to) {
  check_page(from);
  check_page(to);
  if (from == to) return;
  if (stale_page_ >= 0) make_pending_copy();
  // `to` takes the pixels themselves; `from` keeps `to`'s old ones and owes the copy.
  std::swap(pages_[from], pages_[to]);
  stale_page_ = from;
  stale_source_ = to;
  active_data_ = pages_[active_];
  if (to == visible_) show(platform::Show::frame);
}

void GraphicsScreen::clear_screen() {
  if (!info_) fail(Error::illegal_function_call);
  if (active_ == stale_page_) stale_page_ = stale_source_ = -1;  // no copy is needed
  begin_drawing();
  std::memset(active_data_, 0, page_size());
  cursor() = TextCursor{};
}

void GraphicsScreen::show_if_changed() {
  if (changed_) show(platform::Show::now);
}

void GraphicsScreen::show(platform::Show why) {
  if (!info_) return;  // the start-up text display is not ours to show
  platform_.show(page(visible_).data(), width_, height_, palette_, why);
  changed_ = false;
}

void GraphicsScreen::restore_start_up_mode() {
  info_ = nullptr;
  width_ = height_ = 0;
  memory_ = {};
  place_pages();
  active_data_ = nullptr;
  cursors_.fill(TextCursor{});
  active_ = visible_ = 0;
  text_colour_ = 15;
  changed_ = false;
  palette_ = default_palette;
}

}  // namespace devices
