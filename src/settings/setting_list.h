// Every setting is one row of this list: its name, its kind of value with the default
// and the values allowed, the environment variable that sets it, and its help text.
// Reading the environment (and the help) is made from these rows alone.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <variant>

#include "platform/sdl/pacing.h"
#include "platform/sdl/scale_modes.h"
#include "settings/settings.h"

namespace settings {

// A whole number from min to max.
struct WholeNumber {
  int Settings::* field;
  int fallback;
  int min, max;
};
// Any text; empty means none.
struct Text {
  std::string Settings::* field;
  std::string_view fallback;
};
// One of a few names.
struct Choice {
  std::string Settings::* field;
  std::span<const std::string_view> names;
  std::string_view fallback;
};

using Kind = std::variant<WholeNumber, Text, Choice>;

struct Setting {
  std::string_view name;
  Kind kind;
  std::string_view environment;  // the variable that sets it; empty: none
  std::string_view help;
};

inline constexpr std::array setting_list = {
    Setting{"fps",
            WholeNumber{&Settings::frames_per_s, platform::sdl::default_frames_per_s, 0,
                        platform::sdl::max_frames_per_s},
            "TRENCH_FPS", "frames per second of the flight (0 runs unpaced)"},
    Setting{"scale",
            Choice{&Settings::scale, platform::sdl::scale_mode_names,
                   platform::sdl::scale_mode_names.front()},
            "TRENCH_SCALE", "how the picture is scaled to the window"},
    Setting{"record", Text{&Settings::record, ""}, "TRENCH_RECORD",
            "a file to record every key of the game in, as a tape"},
    Setting{"frame-log", Text{&Settings::frame_log, ""}, "TRENCH_FRAME_LOG",
            "a file to log the times of drawing, waiting for and presenting every picture in"},
};

}  // namespace settings
