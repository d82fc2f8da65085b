/*
 * Saves whole frames as raw bytes, as PNGs or as both. The constructor refuses what it cannot do
 * and makes the directories, so picture only has to name a file and hand its bytes to
 * write_output. One counter numbers both kinds, so equal numbers mean the same frame.
 */
#include "runner/frame_dumps.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "runner/output_file.h"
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
  // Room for the longest result: 20 digits of a 64-bit number, a four-character extension and the
  // ending zero make 25. Six digits is a minimum: 42 gives 000042.bin, and 1000000 keeps all
  // seven.
  std::array<char, 32> name;
  std::snprintf(name.data(), name.size(), "%06llu%s", static_cast<unsigned long long>(n),
                extension);
  return dir / name.data();
}

}  // namespace

FrameDumps::FrameDumps(std::optional<std::filesystem::path> bin_dir,
                       std::optional<std::filesystem::path> png_dir, platform::FileStore& files,
                       std::vector<std::string> game_file_paths)
    : bin_dir_(std::move(bin_dir)),
      png_dir_(std::move(png_dir)),
      files_(files),
      game_file_paths_(std::move(game_file_paths)) {
  // Checked before any directory is made, so a refused --png leaves none behind.
  if (png_dir_ && !png_frames_built) throw RunnerError("--png: this build writes no PNG pictures");
  if (bin_dir_) make_directory(*bin_dir_);
  if (png_dir_) make_directory(*png_dir_);
}

void FrameDumps::picture(const std::uint8_t* pixels, int width, int height,
                         const platform::Palette& palette, platform::Show why) {
  // Returns before the count moves, so skipped pictures leave no gaps in the numbering.
  if (why != platform::Show::frame) return;
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The limit is one byte past the page: at 320 by 200, a 64001-byte file shows itself as too long
  // for a 64000-byte dump.
  if (bin_dir_) {
    // An earlier dump of a page this size, or an empty file, may be written over.
    const OutputKind kind{"the frame", size + 1, [size](std::string_view bytes, bool whole) {
                            return bytes.empty() || (whole && bytes.size() == size);
                          }};
    write_output(files_, numbered(*bin_dir_, count_, ".bin").string(), kind, game_file_paths_,
                 {reinterpret_cast<const char*>(pixels), size});
  }
  if (png_dir_) {
    const std::filesystem::path file = numbered(*png_dir_, count_, ".png");
    write_output(files_, file.string(), png_output("the frame"), game_file_paths_,
                 png_frame(file, {pixels, size}, width, height, palette));
  }
  ++count_;
}

}  // namespace runner
