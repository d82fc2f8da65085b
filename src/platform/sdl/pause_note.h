// The note shown over the picture while the game is paused: the word PAUSED in small
// block letters on a black box in the middle of the picture. It is drawn by the renderer
// over the scaled picture, so it never reaches the page.
#pragma once

#include <SDL.h>

namespace platform::sdl {

void draw_pause_note(SDL_Renderer* renderer, const SDL_Rect& picture);

}  // namespace platform::sdl
