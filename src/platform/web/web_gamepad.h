// Game controllers in the browser, through the Gamepad API: the first pad connected with
// the usual layout plays (another one takes over once it is unplugged), and what it
// holds becomes the input host's controller inputs, as SDL's controllers do on the
// desktop, so the same bindings, repeat and pause apply. The page looks at the pads on
// every animation frame and wakes a waiting read when one changes.
#pragma once

#include <array>
#include <cstddef>

#include "platform/input/binding_table.h"
#include "platform/input/input_host.h"
#include "platform/input/stick_ways.h"

namespace platform::web {

// A pad as the page reads it: its buttons in the usual layout's order, and its axes
// (the sticks from -32767 to 32767, the triggers from 0).
struct PadState {
  static constexpr std::size_t button_count = 15;
  static constexpr std::size_t axis_count = 6;
  bool connected = false;
  std::array<bool, button_count> buttons{};  // by PadButton
  std::array<int, axis_count> axes{};        // by PadAxis
};

class WebGamepad {
 public:
  // Hands the host what changed since the last call: presses and releases, and on an
  // unplugging the release of everything held.
  void follow(InputHost& input);
  // The same, from a state given (for the page's reading, and for tests).
  void follow(const PadState& now, InputHost& input);

 private:
  PadState held_;
  std::array<StickWays, PadState::axis_count> ways_{};
};

}  // namespace platform::web
