#include "runner/frame_dumps.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "runner/png_frames.h"
#include "runner/runner_error.h"

namespace runner {
namespace {

void make_directory(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw RunnerError("cannot create " + dir.string() + ": " + error.message());
}

std::filesystem::path numbered(const std::filesystem::path& dir, std::uint64_t n,
                               const char* extension) {
  std::array<char, 32> name;
  std::snprintf(name.data(), name.size(), "%06llu%s", static_cast<unsigned long long>(n),
                extension);
  return dir / name.data();
}

void write_bin(const std::filesystem::path& file, const std::uint8_t* pixels, std::size_t size) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(pixels), static_cast<std::streamsize>(size));
  out.close();
  if (!out) throw RunnerError("cannot write " + file.string());
}

}  // namespace

FrameDumps::FrameDumps(std::optional<std::filesystem::path> bin_dir,
                       std::optional<std::filesystem::path> png_dir)
    : bin_dir_(std::move(bin_dir)), png_dir_(std::move(png_dir)) {
  if (png_dir_ && !png_frames_built) throw RunnerError("--png: this build writes no PNG pictures");
  if (bin_dir_) make_directory(*bin_dir_);
  if (png_dir_) make_directory(*png_dir_);
}

void FrameDumps::picture(const std::uint8_t* pixels, int width, int height,
                         const platform::Palette& palette, platform::Show why) {
  if (why != platform::Show::frame) return;
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (bin_dir_) write_bin(numbered(*bin_dir_, count_, ".bin"), pixels, size);
  if (png_dir_)
    write_png_frame(numbered(*png_dir_, count_, ".png"), {pixels, size}, width, height, palette);
  ++count_;
}

}  // namespace runner
