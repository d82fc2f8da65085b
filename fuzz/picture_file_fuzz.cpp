// The title picture on arbitrary "ql.pic" bytes: loaded as the title screen loads it and
// drawn with put_image at (0, 0) with action 3. The load fails only with "Bad file mode",
// the drawing only with "Illegal function call" and then draws nothing; a drawn picture
// shows exactly the pixels its block describes and nothing beside them.
//
// The loader does not look at the marker byte and the two address words, so they also
// choose a second drawing of the same block: the action (any number) and the corner
// (signed words), which may fail only with "Illegal function call".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "front/picture_file.h"
#include "fuzz_check.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr int copy_action = 3;

int signed_word(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
}

// Page 0 as it should be after the picture is drawn at (0, 0) on a blank page.
std::vector<std::uint8_t> page_with(const front::PictureBuffer& buffer, int width, int height) {
  const front::ColourPicture picture = front::decode_image_block(buffer);
  std::vector<std::uint8_t> page(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::copy_n(picture.pixels.begin() + y * picture.width, picture.width,
                page.begin() + y * width);
  }
  return page;
}

bool page_is(const devices::GraphicsScreen& screen, const std::vector<std::uint8_t>& expected) {
  return std::memcmp(screen.page(0).data(), expected.data(), expected.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir scratch;
  const fuzz::WorkIn work_in(scratch);
  fuzz::write_file(front::picture_file_name,
                   std::string_view(reinterpret_cast<const char*>(data), size));

  // One screen for the whole run, reset as every title screen resets it.
  static platform::headless::HeadlessPlatform platform;
  static devices::Devices d(platform);
  d.screen.set_screen_mode(devices::mode_640x350);
  d.screen.set_screen_mode(devices::mode_320x200);
  const std::vector<std::uint8_t> blank(d.screen.page(0).size(), 0);
  front::PictureBuffer buffer{};
  try {
    front::load_picture(d.files, buffer);
  } catch (const devices::Failure& failure) {
    fuzz::check(failure.error == devices::Error::bad_file_mode, "a load fails with Bad file mode");
    return 0;
  }
  try {
    d.screen.put_image(0, 0, buffer, copy_action);
    fuzz::check(page_is(d.screen, page_with(buffer, d.screen.width(), d.screen.height())),
                "the picture shows its block's pixels and nothing beside them");
  } catch (const devices::Failure& failure) {
    fuzz::check(failure.error == devices::Error::illegal_function_call,
                "a drawing fails with Illegal function call");
    fuzz::check(page_is(d.screen, blank), "a drawing that fails draws nothing");
  }
  try {
    d.screen.put_image(signed_word(data + 1), signed_word(data + 3), buffer, data[0]);
  } catch (const devices::Failure& failure) {
    fuzz::check(failure.error == devices::Error::illegal_function_call,
                "a drawing fails with Illegal function call");
  }
  return 0;
}
