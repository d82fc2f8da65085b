#include "platform/sdl/window.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "platform/sdl/letterbox.h"

namespace platform::sdl {

namespace {

// The window opens at 3 x (320 x 240) when the desktop has room, smaller when not.
constexpr int unit_w = 320;
constexpr int unit_h = 240;
constexpr int start_units = 3;

int units_that_fit() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return start_units;
  return std::clamp(std::min(usable.w / unit_w, usable.h / unit_h), 1, start_units);
}

std::runtime_error sdl_failure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

Window::Window() {
  const int units = units_that_fit();
  window_ =
      SDL_CreateWindow("trench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, units * unit_w,
                       units * unit_h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw sdl_failure("cannot open a window");
  SDL_SetWindowMinimumSize(window_, unit_w, unit_h);
  // The game keeps its own time: presenting never waits for the monitor.
  renderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    throw sdl_failure("cannot draw in the window");
  }
  redraw();
}

Window::~Window() {
  if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
  if (page_texture_ != nullptr) SDL_DestroyTexture(page_texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Window::draw(const std::uint8_t* pixels, int width, int height, const Palette& palette) {
  if (log_) log_->drawing();
  pixels_.assign(pixels,
                 pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  width_ = width;
  height_ = height;
  palette_ = palette;
  upload();
  render();
  if (log_) log_->drawn();
}

void Window::present() {
  if (log_) log_->presenting();
  SDL_RenderPresent(renderer_);
  if (log_) log_->shown();
}

void Window::redraw() {
  render();
  SDL_RenderPresent(renderer_);
}

void Window::upload() {
  if (pixels_.empty()) return;
  int texture_w = 0;
  int texture_h = 0;
  if (page_texture_ != nullptr)
    SDL_QueryTexture(page_texture_, nullptr, nullptr, &texture_w, &texture_h);
  if (page_texture_ == nullptr || texture_w != width_ || texture_h != height_) {
    if (page_texture_ != nullptr) SDL_DestroyTexture(page_texture_);
    page_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (page_texture_ == nullptr) return;
    SDL_SetTextureScaleMode(page_texture_, SDL_ScaleModeNearest);
  }
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb& c = palette_[i];
    argb[i] = 0xFF00'0000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(page_texture_, nullptr, &target, &pitch) != 0) return;
  const std::uint8_t* from = pixels_.data();
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) + y * pitch);
    for (int x = 0; x < width_; ++x) row[x] = argb[*from++ & 0x0F];
  }
  SDL_UnlockTexture(page_texture_);
}

SDL_Texture* Window::scaled_texture(int w, int h) {
  if (scaled_texture_ != nullptr && scaled_w_ == w && scaled_h_ == h) return scaled_texture_;
  if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
  scaled_texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  scaled_w_ = w;
  scaled_h_ = h;
  if (scaled_texture_ != nullptr) SDL_SetTextureScaleMode(scaled_texture_, SDL_ScaleModeLinear);
  return scaled_texture_;
}

void Window::render() {
  int out_w = 0;
  int out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  SDL_Texture* scaled = nullptr;
  const Rect final_rect = letterbox(out_w, out_h);
  const SDL_Rect dest{final_rect.x, final_rect.y, final_rect.w, final_rect.h};
  if (page_texture_ != nullptr && SDL_RenderTargetSupported(renderer_)) {
    scaled = scaled_texture(width_ * whole_multiple(dest.w, width_),
                            height_ * whole_multiple(dest.h, height_));
    if (scaled != nullptr) {
      SDL_SetRenderTarget(renderer_, scaled);
      SDL_RenderCopy(renderer_, page_texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (scaled != nullptr) {
    SDL_RenderCopy(renderer_, scaled, nullptr, &dest);
  } else if (page_texture_ != nullptr) {
    SDL_RenderCopy(renderer_, page_texture_, nullptr, &dest);
  }
}

void Window::rebuild_textures() {
  if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
  if (page_texture_ != nullptr) SDL_DestroyTexture(page_texture_);
  scaled_texture_ = nullptr;
  page_texture_ = nullptr;
  upload();
  redraw();
}

void Window::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw();
}

}  // namespace platform::sdl
