/*
 * Keeps the last page, its palette and the typing mark, and builds the shown picture anew from
 * them at each redraw. A new page or a changed mark leads to a redraw, which turns colour indexes
 * into RGBA bytes and fits a rectangle to the canvas's present size. The script function then
 * enlarges the picture in two steps, through two off-screen canvases that it keeps between calls.
 */
#include "platform/web/web_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/input/insertion_point.h"
#include "platform/picture/letterbox.h"

namespace platform::web {

namespace {

// clang-format off
// Page pixels -> a canvas of the page's size -> whole copies without blending -> the
// letterbox's rectangle, filtered. The canvas takes the size of its box in device pixels.
EM_JS(void, page_draw_picture, (const std::uint8_t* rgba, int width, int height, int out_w,
                                int out_h, int x, int y, int w, int h, int across, int down), {
  const page = Module.trenchPage;
  const canvas = Module.canvas;
  if (!page.picture) {
    page.picture = {page: document.createElement('canvas'), copies: document.createElement('canvas')};
  }
  const picture = page.picture;
  if (picture.page.width !== width || picture.page.height !== height) {
    // Setting a canvas's size clears it, even when the value is the same, so it is set only on a
    // change.
    picture.page.width = width;
    picture.page.height = height;
  }
  const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                               width, height);
  picture.page.getContext('2d').putImageData(pixels, 0, 0);
  if (picture.copies.width !== width * across || picture.copies.height !== height * down) {
    // With across 4 and down 4, a 320 by 200 page fills 1280 by 800 here; the last drawImage
    // stretches that to w by h.
    picture.copies.width = width * across;
    picture.copies.height = height * down;
  }
  const copies = picture.copies.getContext('2d');
  copies.imageSmoothingEnabled = false;
  copies.drawImage(picture.page, 0, 0, width * across, height * down);
  if (canvas.width !== out_w || canvas.height !== out_h) {
    canvas.width = out_w;
    canvas.height = out_h;
  }
  const shown = canvas.getContext('2d', {alpha: false});
  shown.fillStyle = '#000';
  shown.fillRect(0, 0, out_w, out_h);
  shown.imageSmoothingEnabled = true;
  shown.imageSmoothingQuality = 'low';
  shown.drawImage(picture.copies, x, y, w, h);
});

EM_JS(void, page_toggle_full_screen, (), { Module.trenchPage.toggleFullScreen(); });
// clang-format on

// The canvas's size on the screen, in device pixels.
void output_size(int& w, int& h) {
  double css_w = 0;
  double css_h = 0;
  emscripten_get_element_css_size("#screen", &css_w, &css_h);
  const double ratio = emscripten_get_device_pixel_ratio();
  // 333 CSS pixels at a ratio of 1.5 give 499.5, rounded to 500. A box without size gives 1, so
  // the canvas never gets a zero side.
  w = std::max(1, static_cast<int>(std::lround(css_w * ratio)));
  h = std::max(1, static_cast<int>(std::lround(css_h * ratio)));
}

}  // namespace

void WebCanvas::draw(const std::uint8_t* pixels, int width, int height, const Palette& palette) {
  pixels_.assign(pixels,
                 pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  width_ = width;
  height_ = height;
  palette_ = palette;
  redraw();
}

void WebCanvas::set_mark(const TypingCursor& mark) {
  if (mark == mark_) return;
  mark_ = mark;
  redraw();
}

void WebCanvas::redraw() {
  // A mark set before the first page is only stored; it appears with that page.
  if (pixels_.empty()) return;
  const std::uint8_t* shown = pixels_.data();
  if (mark_.mode != TypingMode::none) {
    // The mark goes on a copy, so moving or removing it later leaves no trace in the kept page.
    marked_ = pixels_;
    draw_mark(mark_, marked_, width_, height_);
    shown = marked_.data();
  }
  rgba_.resize(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    // The low four bits choose the colour: 0x17 takes entry 7.
    const Rgb colour = palette_[shown[i] & 15];
    rgba_[i * 4] = colour.r;
    rgba_[i * 4 + 1] = colour.g;
    rgba_[i * 4 + 2] = colour.b;
    rgba_[i * 4 + 3] = 255;
  }
  int out_w = 0;
  int out_h = 0;
  output_size(out_w, out_h);
  const Rect box = letterbox(out_w, out_h);
  page_draw_picture(rgba_.data(), width_, height_, out_w, out_h, box.x, box.y, box.w, box.h,
                    whole_multiple(box.w, width_), whole_multiple(box.h, height_));
}

void WebCanvas::toggle_full_screen() { page_toggle_full_screen(); }

}  // namespace platform::web
