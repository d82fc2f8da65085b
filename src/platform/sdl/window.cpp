#include "platform/sdl/window.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/input/insertion_point.h"
#include "platform/picture/letterbox.h"
#include "platform/sdl/pause_note.h"
#include "platform/sdl/window_manager.h"

namespace platform::sdl {

namespace {

// The window opens at 3 x the smallest window when the desktop has room, smaller when not.
constexpr int unit_w = min_window_width;
constexpr int unit_h = min_window_height;
constexpr int start_units = 3;

int units_that_fit() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return start_units;
  return std::clamp(std::min(usable.w / unit_w, usable.h / unit_h), 1, start_units);
}

std::runtime_error sdl_failure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The window's renderer: SDL's software one, which draws straight into the window
// system's framebuffer. The picture is scaled on the CPU and copied to the window
// unscaled, which that renderer does as cheaply as any; a GL renderer would first cost
// its context, several times the whole start on a GL that draws on the CPU (a virtual
// X server, a machine without a graphics driver). SDL_RENDER_DRIVER in the environment
// still picks another. The game keeps its own time: presenting never waits for the
// monitor.
SDL_Renderer* create_renderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

Window::Window(const WindowState& opening, const ScaleMode& scale, std::unique_ptr<FrameLog> log,
               const Icon& icon)
    : scale_(scale), log_(std::move(log)) {
  const int units = units_that_fit();
  const bool fit = opening.width <= 0 || opening.height <= 0;
  // The size outside full screen is the one asked for, also when the window opens in
  // full screen, so that leaving full screen gives it.
  state_ = {false, fit ? units * unit_w : opening.width, fit ? units * unit_h : opening.height};
  // Opened as a window and then made full screen, the same way as F11 does it.
  window_ = SDL_CreateWindow(window_title.data(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             state_.width, state_.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw sdl_failure("cannot open a window");
  SDL_SetWindowMinimumSize(window_, unit_w, unit_h);
  if (icon.width > 0 && icon.height > 0) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon.argb.data()), icon.width, icon.height, 32, icon.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr) {
      SDL_SetWindowIcon(window_, surface);
      SDL_FreeSurface(surface);
    }
  }

  renderer_ = create_renderer(window_);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    throw sdl_failure("cannot draw in the window");
  }
  if (log_) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    log_->note(std::string("renderer ") + info.name);
    log_->note("scale " + std::string(scale_.name));
  }
  // Nothing is presented before the game's first picture, which follows at once: an
  // empty picture first would cost the start one more present.
  if (opening.full_screen) toggle_full_screen();
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

Window::~Window() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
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

// The picture is scaled on the CPU straight to its final size and copied to the window
// as it is: one upload and one unscaled copy, the cheapest a renderer can do, and the
// same picture on every renderer.
bool Window::upload(int final_w, int final_h) {
  if (pixels_.empty()) return false;
  if (!scaler_ || scaler_->final_w() != final_w || scaler_->final_h() != final_h ||
      page_w_ != width_ || page_h_ != height_) {
    scaler_.emplace(scale_.taps, width_, height_, final_w, final_h);
    page_w_ = width_;
    page_h_ = height_;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (texture_ == nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 final_w, final_h);
    if (texture_ == nullptr) return false;
  }
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return false;
  const std::uint8_t* picture = pixels_.data();
  if (mark_.mode != TypingMode::none) {
    marked_ = pixels_;
    draw_mark(mark_, marked_, width_, height_);
    picture = marked_.data();
  }
  drawn_mark_ = mark_;
  scaler_->scale(picture, palette_, static_cast<std::uint32_t*>(target),
                 static_cast<std::size_t>(pitch) / sizeof(std::uint32_t));
  SDL_UnlockTexture(texture_);
  return true;
}

void Window::render() {
  int out_w = 0;
  int out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  laid_out_w_ = out_w;
  laid_out_h_ = out_h;
  const Rect final_rect = scale_.layout(out_w, out_h, width_, height_);
  const SDL_Rect dest{final_rect.x, final_rect.y, final_rect.w, final_rect.h};
  const bool picture = upload(dest.w, dest.h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (picture) SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  if (picture && paused_) draw_pause_note(renderer_, dest);
}

void Window::show_paused(bool paused) {
  paused_ = paused;
  redraw();
}

void Window::rebuild_textures() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  redraw();
}

void Window::follow_size() {
  int out_w = 0;
  int out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  if (out_w != laid_out_w_ || out_h != laid_out_h_) redraw();
}

bool Window::full_screen() const {
  return windowed_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Without a window manager nobody answers a full screen request, yet SDL takes the
// window for as large as the display, which would leave the picture laid out for a
// size it does not have: there the window is moved and sized by hand instead.
void Window::toggle_full_screen() {
  if (windowed_) {
    uncover_display();
  } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
  } else if (window_manager_shows_full_screen(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    cover_display();
  }
  state_.full_screen = full_screen();
  redraw();
}

// A window manager may let the window be made smaller than the size it was asked to keep
// to (and without one, anybody may): the size kept for the next start is never below it.
void Window::resized() {
  if (full_screen()) return;
  SDL_GetWindowSize(window_, &state_.width, &state_.height);
  state_.width = std::max(state_.width, min_window_width);
  state_.height = std::max(state_.height, min_window_height);
}

void Window::cover_display() {
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  SDL_Rect windowed{};
  SDL_GetWindowPosition(window_, &windowed.x, &windowed.y);
  SDL_GetWindowSize(window_, &windowed.w, &windowed.h);
  windowed_ = windowed;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  SDL_RaiseWindow(window_);
}

void Window::uncover_display() {
  const SDL_Rect windowed = *windowed_;
  windowed_.reset();
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, windowed.w, windowed.h);
  SDL_SetWindowPosition(window_, windowed.x, windowed.y);
}

}  // namespace platform::sdl
