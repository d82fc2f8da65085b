// The start-up benchmark's reference (bench/startup.sh): the least an SDL program does to
// show one picture, as the game shows its own: a window of the game's first size, SDL's
// software renderer, one streaming texture of the page's size, presented once. Prints
// the moment presenting ended, in nanoseconds on the monotonic clock, and ends.
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
  constexpr int page_width = 320, page_height = 200, window_width = 960, window_height = 720;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        window_width, window_height, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   page_width, page_height)
               : nullptr;
  if (texture == nullptr) return 1;
  std::vector<std::uint32_t> picture(page_width * page_height);
  for (int i = 0; i < page_width * page_height; ++i)
    picture[i] = 0xFF000000u | (i % 16) * 0x111111u;
  SDL_UpdateTexture(texture, nullptr, picture.data(), page_width * 4);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
  SDL_Quit();
  return 0;
}
