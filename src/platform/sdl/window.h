// The game's window: the visible page through the palette, shown at 4:3 and
// letterboxed, with sharp scaling; borderless full screen on request.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/frame_log.h"

namespace platform::sdl {

class Window {
 public:
  Window();  // throws std::runtime_error when no window can be opened
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Keeps a copy of the page (for redrawing and screenshots) and draws it, ready to be
  // presented: drawing first lets the picture appear exactly at its pacing slot.
  void draw(const std::uint8_t* pixels, int width, int height, const Palette& palette);
  void present();
  void redraw();  // draws the last page again and presents it (expose, resize, lost target)
  void rebuild_textures();  // after the renderer lost them
  void toggle_full_screen();

  // The page shown last (empty before the first show).
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const Palette& palette() const { return palette_; }

 private:
  void upload();
  void render();
  SDL_Texture* scaled_texture(int w, int h);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* page_texture_ = nullptr;    // the page in RGB, drawn with nearest neighbour
  SDL_Texture* scaled_texture_ = nullptr;  // a whole multiple of the page, drawn with filtering
  int scaled_w_ = 0;
  int scaled_h_ = 0;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  Palette palette_{};
  std::unique_ptr<FrameLog> log_ = FrameLog::from_environment();  // null: no timing kept
};

}  // namespace platform::sdl
