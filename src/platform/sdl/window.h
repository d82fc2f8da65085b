// The game's window: the visible page through the palette, shown at 4:3 and
// letterboxed, scaled by a chosen mode; borderless full screen on request.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture/frame_log.h"
#include "platform/picture/page_scaler.h"
#include "platform/picture/scale_modes.h"
#include "platform/platform.h"
#include "platform/sdl/window_options.h"

namespace platform::sdl {

constexpr std::string_view window_title = "trench";

class Window {
 public:
  // Throws std::runtime_error when no window can be opened. A null log keeps no times.
  Window(const WindowState& opening, const ScaleMode& scale, std::unique_ptr<FrameLog> log,
         const Icon& icon);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Keeps a copy of the page (for redrawing and screenshots) and draws it, ready to be
  // presented: drawing first lets the picture appear exactly at its pacing slot.
  void draw(const std::uint8_t* pixels, int width, int height, const Palette& palette);
  void present();
  void redraw();  // draws the last page again and presents it (expose, resize, lost target)
  void rebuild_textures();        // after the renderer lost them
  void show_paused(bool paused);  // the pause note over the picture, or not; redraws
  // Redraws when the output's size is not the one the picture was last laid out for,
  // whether or not the window system said that it changed.
  void follow_size();
  // Full screen through the window manager where it makes windows full screen, else by
  // covering the display with the borderless window; back to the former place and size.
  void toggle_full_screen();
  bool full_screen() const;
  void resized();  // notes the size outside full screen
  void set_title(const std::string& title);
  // Full screen as it is now, and the last size outside it.
  WindowState state() const { return state_; }

  // The insertion point to draw over the picture from the next drawing on (mode none:
  // nothing), and whether the picture shown last has it.
  void set_mark(const TypingCursor& mark) { mark_ = mark; }
  bool mark_drawn() const { return drawn_mark_ == mark_; }

  // The page shown last (empty before the first show).
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const Palette& palette() const { return palette_; }
  FrameLog* frame_log() { return log_.get(); }  // null: no log kept

 private:
  bool upload(int final_w, int final_h);  // false when there is no picture to copy
  void render();
  void cover_display();
  void uncover_display();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the picture at its final size
  const ScaleMode& scale_;
  std::optional<PageScaler> scaler_;
  int page_w_ = 0;  // the page size the scaler was made for
  int page_h_ = 0;
  int laid_out_w_ = 0;  // the output size the picture was last laid out for
  int laid_out_h_ = 0;
  std::optional<SDL_Rect> windowed_;  // the window's place while it covers the display
  std::vector<std::uint8_t> pixels_;
  TypingCursor mark_;
  TypingCursor drawn_mark_;
  std::vector<std::uint8_t> marked_;  // the page with the mark over it
  int width_ = 0;
  int height_ = 0;
  Palette palette_{};
  WindowState state_;
  bool paused_ = false;
  std::unique_ptr<FrameLog> log_;
};

}  // namespace platform::sdl
