// make-icon SIDE OUT.png: the game's icon, the fighter from behind on black, as a
// SIDE x SIDE PNG in the game's palette (for the icon theme; built, not installed).
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

#include "devices/screen.h"
#include "flight/fighter_icon.h"
#include "platform/png/png_file.h"

int main(int argc, char** argv) {
  int side = 0;
  const std::string_view text = argc == 3 ? argv[1] : "";
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  if (argc != 3 || error != std::errc() || end != text.data() + text.size() || side < 16) {
    std::fprintf(stderr, "Usage: make-icon SIDE OUT.png  (SIDE at least 16)\n");
    return 2;
  }
  try {
    platform::png::write_indexed_png(argv[2], flight::fighter_icon(side), side, side,
                                     devices::default_palette);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make-icon: %s\n", failure.what());
    return 1;
  }
  return 0;
}
