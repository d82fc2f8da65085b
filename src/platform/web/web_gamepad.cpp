/*
 * Compares each reading of the pad with what the last call left and hands the host only the
 * differences. One follow unpacks the page's array of ints into a PadState, the other compares it.
 */
#include "platform/web/web_gamepad.h"

#include <emscripten.h>

namespace platform::web {

namespace {

// clang-format off
// The pad that plays, as PadState's fields: 1 and its buttons and axes into `out`
// (buttons, then axes), or 0 when none is connected.
EM_JS(int, page_read_pad, (int* out), {
  const state = Module.trenchPage.pads.read();
  if (!state) return 0;
  HEAP32.set(state, out >> 2);
  return 1;
});
// clang-format on

}  // namespace

void WebGamepad::follow(InputHost& input) {
  std::array<int, PadState::button_count + PadState::axis_count> read{};
  PadState now;
  now.connected = page_read_pad(read.data()) != 0;
  for (std::size_t i = 0; i < PadState::button_count; ++i) now.buttons[i] = read[i] != 0;
  for (std::size_t i = 0; i < PadState::axis_count; ++i) {
    // The axes come after the 15 buttons: axis 0 is read[15], axis 5 is read[20].
    now.axes[i] = read[PadState::button_count + i];
  }
  follow(now, input);
}

void WebGamepad::follow(const PadState& now, InputHost& input) {
  for (std::size_t i = 0; i < PadState::button_count; ++i) {
    // An unplugged pad counts as pressing nothing, so each button still held gets its release
    // here.
    const bool pressed = now.connected && now.buttons[i];
    if (pressed == held_.buttons[i]) continue;
    held_.buttons[i] = pressed;
    input.controller_input(button_input(static_cast<PadButton>(i)), pressed);
  }
  for (std::size_t i = 0; i < PadState::axis_count; ++i) {
    const StickWays ways = now.connected ? stick_ways(ways_[i], now.axes[i]) : StickWays{};
    const auto axis = static_cast<PadAxis>(i);
    // When both ways change at once, negative is reported first: a swing from positive to negative
    // presses before it releases.
    if (ways.negative != ways_[i].negative)
      input.controller_input(axis_input(axis, false), ways.negative);
    if (ways.positive != ways_[i].positive)
      input.controller_input(axis_input(axis, true), ways.positive);
    ways_[i] = ways;
  }
  held_.connected = now.connected;
}

}  // namespace platform::web
