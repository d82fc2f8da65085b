// The part of the settings that the player's platform takes.
#pragma once

#include "platform/sdl/sdl_platform.h"
#include "settings/settings.h"

namespace settings {

inline platform::sdl::SdlOptions sdl_options(const Settings& settings) {
  return {.frames_per_s = settings.frames_per_s,
          .scale = settings.scale,
          .frame_log = settings.frame_log};
}

}  // namespace settings
