// trench-font-sheet OUT.png: all 256 glyphs as a 16 x 16 sheet, white on black,
// scaled 3 x, code 0 at the top left and code 16 * row + column in each cell.
// The cells touch, so box-drawing pieces show whether they join.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_files.h"
#include "devices/font.h"
#include "devices/screen.h"
#include "platform/native/folders.h"
#include "platform/native/native_file_store.h"
#include "platform/native/process_start.h"
#include "platform/png/png_file.h"
#include "runner/output_file.h"
#include "settings/tool_command_line.h"

namespace {

constexpr int cells_per_side = 16;
constexpr int cell_px = 8;
constexpr int sheet_px = cells_per_side * cell_px;
constexpr int scale = 3;
constexpr std::uint8_t ink = 15;  // white in the default palette; paper is 0, black

constexpr settings::ToolHelp help = {
    "trench-font-sheet", "Usage: trench-font-sheet OUT.png\n",
    "Draws all 256 characters of the game's font as one picture, 16 x 16 cells scaled 3 x.\n"};

}  // namespace

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-font-sheet");
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto status = settings::answer_help_or_version(args, help)) return *status;
  if (args.size() != 1 || args[0].starts_with("-")) {
    return settings::usage_error(help, args.empty() ? "needs the picture to write"
                                       : args[0].starts_with("-")
                                           ? "unknown option " + std::string(args[0])
                                           : "takes one picture to write");
  }
  std::vector<std::uint8_t> sheet(sheet_px * sheet_px, 0);
  for (int code = 0; code < 256; ++code) {
    const devices::Glyph& glyph = devices::glyph(static_cast<unsigned char>(code));
    const int left = code % cells_per_side * cell_px;
    const int top = code / cells_per_side * cell_px;
    for (int row = 0; row < cell_px; ++row) {
      for (int column = 0; column < cell_px; ++column) {
        if ((glyph[row] >> (7 - column)) & 1) sheet[(top + row) * sheet_px + left + column] = ink;
      }
    }
  }
  try {
    // Kept as every output of the tools is: never over the game's files, a link, a FIFO
    // or a file that is no PNG.
    const std::filesystem::path here = platform::native::working_folder();
    platform::native::NativeFileStore files(here);
    runner::write_output(
        files, argv[1], runner::png_output("the picture"),
        runner::game_file_paths(here, app::game_files),
        platform::png::indexed_png(argv[1], sheet, sheet_px, sheet_px, devices::default_palette,
                                   {.scale_x = scale, .scale_y = scale, .aspect = {}}));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trench-font-sheet: %s\n", error.what());
    return 1;
  }
  return 0;
}
