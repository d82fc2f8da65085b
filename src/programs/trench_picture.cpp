// trench-picture: converts the title picture between PNG (for drawing) and the
// game's picture file (an image block behind a 7-byte header).
//   trench-picture to-pic IN.png OUT.pic
//   trench-picture to-png IN.pic OUT.png
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_files.h"
#include "devices/errors.h"
#include "devices/screen.h"
#include "front/picture_file.h"
#include "platform/native/folders.h"
#include "platform/native/native_file_store.h"
#include "platform/native/process_start.h"
#include "platform/png/png_file.h"
#include "runner/output_file.h"
#include "runner/runner_error.h"
#include "settings/tool_command_line.h"

namespace {

constexpr int screen_width_px = 320;  // the title is drawn at (0, 0) in the 320 x 200 mode
constexpr int screen_height_px = 200;

struct Rejected : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a title picture may replace: an empty file or a picture the game would load.
const runner::OutputKind picture_output{
    "the title picture", front::picture_buffer_bytes + 64, [](std::string_view bytes, bool whole) {
      if (bytes.empty() || !whole) return whole;
      front::PictureBuffer buffer{};
      try {
        front::store_picture({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                             buffer);
      } catch (const devices::Failure&) {
        return false;
      }
      return true;
    }};

// Why a picture of this size cannot be the title picture, or empty if it can.
std::string size_problem(int width, int height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width > screen_width_px || height > screen_height_px)
    return size + " pixels do not fit on the 320 x 200 screen";
  const std::size_t bytes = front::image_block_bytes(width, height);
  if (bytes > front::picture_buffer_bytes)
    return size + " pixels take " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(front::picture_buffer_bytes) +
           "-byte picture buffer (a full-width picture is at most 199 rows high)";
  return {};
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Rejected(path + ": cannot be opened");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) throw Rejected(path + ": cannot be read");
  return bytes;
}

// The outputs are kept as every output of the tools is: never over the game's score table
// or a lock, a link, a FIFO or a file of other contents. A title picture may replace an
// earlier one (the game's own ql.pic too: that is what to-pic is for).
std::vector<std::string> protected_files(bool title_picture) {
  const std::filesystem::path here = platform::native::working_folder();
  std::vector<std::string> paths = runner::game_file_paths(here, app::game_files);
  if (title_picture) std::erase(paths, (here / front::picture_file_name).string());
  return paths;
}

void write_output(const std::string& path, std::string_view bytes, const runner::OutputKind& kind,
                  bool title_picture) {
  platform::native::NativeFileStore files(platform::native::working_folder());
  try {
    runner::write_output(files, path, kind, protected_files(title_picture), bytes);
  } catch (const runner::RunnerError& error) {
    throw Rejected(error.what());
  }
}

void to_pic(const std::string& in, const std::string& out) {
  const platform::png::ColourNumberImage image =
      platform::png::read_png_as_colour_numbers(in, devices::default_palette);
  if (const std::string problem = size_problem(image.width, image.height); !problem.empty())
    throw Rejected(in + ": " + problem);
  const front::ColourPicture picture{image.width, image.height, image.pixels};
  const std::vector<std::uint8_t> bytes =
      front::picture_file_bytes(front::encode_image_block(picture));
  write_output(out, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, picture_output,
               true);
}

void to_png(const std::string& in, const std::string& out) {
  const std::vector<std::uint8_t> file = read_bytes(in);
  // Loaded by the game's own rules, into a fresh buffer.
  front::PictureBuffer buffer{};
  try {
    front::store_picture(file, buffer);
  } catch (const devices::Failure& failure) {
    throw Rejected(in + ": the game would not load it (" +
                   std::string(devices::message(failure.error)) +
                   "): shorter than its header or its length word, or its length or block " +
                   "larger than the picture buffer");
  }
  const front::ColourPicture picture = front::decode_image_block(buffer);
  if (const std::string problem = size_problem(picture.width, picture.height); !problem.empty())
    throw Rejected(in + ": its block of " + problem);
  if (picture.width == 0 || picture.height == 0) throw Rejected(in + ": its block is empty");
  write_output(out,
               platform::png::indexed_png(out, picture.pixels, picture.width, picture.height,
                                          devices::default_palette),
               runner::png_output("the picture"), false);
}

constexpr settings::ToolHelp help = {
    "trench-picture",
    "Usage: trench-picture to-pic IN.png OUT.pic\n"
    "       trench-picture to-png IN.pic OUT.png\n",
    "Turns a PNG in the 16 colours of the game's palette, at most 320 x 199 pixels, into a\n"
    "title picture for the game (to-pic), or a title picture back into a PNG (to-png).\n"};

}  // namespace

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-picture");
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto status = settings::answer_help_or_version(args, help)) return *status;
  if (args.empty() || (args[0] != "to-pic" && args[0] != "to-png")) {
    return settings::usage_error(
        help, args.empty() ? "needs to-pic or to-png" : "unknown command " + std::string(args[0]));
  }
  if (args.size() != 3) return settings::usage_error(help, "needs a file to read and one to write");
  try {
    if (args[0] == "to-pic") {
      to_pic(std::string(args[1]), std::string(args[2]));
    } else {
      to_png(std::string(args[1]), std::string(args[2]));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trench-picture: %s\n", error.what());
    return 1;
  }
  return 0;
}
