// page-icon SIDE OUT: the game's icon, the fighter from behind on black, as SIDE x SIDE
// colour numbers row by row (one byte each), for the page's icons; web/write_icon.py
// makes the PNG of it. Built for node with the page, which runs it during the build.
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "flight/fighter_icon.h"

int main(int argc, char** argv) {
  int side = 0;
  const std::string_view text = argc == 3 ? argv[1] : "";
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  if (argc != 3 || error != std::errc() || end != text.data() + text.size() || side < 16) {
    std::fprintf(stderr, "Usage: page-icon SIDE OUT  (SIDE at least 16)\n");
    return 2;
  }
  const std::vector<std::uint8_t> icon = flight::fighter_icon(side);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr || std::fwrite(icon.data(), 1, icon.size(), out) != icon.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "page-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
