// make-ico OUT.ico IN.png...: a Windows icon file holding the PNG pictures as they are (one
// entry each; Windows reads PNG entries of any size), for the programs' icon resource.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}
// A PNG's width and height, big-endian in its header chunk.
std::uint32_t png_number(const std::string& png, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: make-ico OUT.ico IN.png...\n");
    return 2;
  }
  constexpr std::size_t header_bytes = 6, entry_bytes = 16, png_width_at = 16, png_height_at = 20;
  std::vector<std::string> pictures;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (pictures.back().size() < png_height_at + 4) {
      std::fprintf(stderr, "make-ico: %s is no PNG picture\n", argv[i]);
      return 1;
    }
  }
  std::string icon;
  put16(icon, 0);  // reserved
  put16(icon, 1);  // an icon
  put16(icon, static_cast<unsigned>(pictures.size()));
  auto offset = static_cast<std::uint32_t>(header_bytes + entry_bytes * pictures.size());
  for (const std::string& png : pictures) {
    const std::uint32_t width = png_number(png, png_width_at);
    const std::uint32_t height = png_number(png, png_height_at);
    icon += static_cast<char>(width >= 256 ? 0 : width);  // 0 stands for 256
    icon += static_cast<char>(height >= 256 ? 0 : height);
    icon += '\0';    // no palette of the entry's own
    icon += '\0';    // reserved
    put16(icon, 1);  // colour planes
    put16(icon, 32);
    put32(icon, static_cast<std::uint32_t>(png.size()));
    put32(icon, offset);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const std::string& png : pictures) icon += png;
  std::ofstream out(argv[1], std::ios::binary);
  out.write(icon.data(), static_cast<std::streamsize>(icon.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make-ico: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
