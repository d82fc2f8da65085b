// The part of the player's settings that the SDL platform takes, and what it gives back.
// Here, beside the platform, so that the settings know nothing of SDL.
#pragma once

#include "platform/sdl/sdl_platform.h"
#include "settings/program_start.h"
#include "settings/settings.h"

namespace platform::sdl {

inline SdlOptions sdl_options(const settings::Settings& settings, Icon icon = {}) {
  return {.full_screen = settings.full_screen,
          .width = settings.window_size.width,
          .height = settings.window_size.height,
          .frames_per_s = settings.frames_per_s,
          .scale = settings.scale,
          .frame_log = settings.frame_log,
          .repeat_delay_ms = settings.repeat_delay_ms,
          .repeat_per_s = settings.repeat_per_s,
          .pause_unfocused = settings.pause_unfocused,
          .bindings = settings.bindings,
          .test_controller = settings.test_controller,
          .icon = std::move(icon)};
}

inline settings::WindowPlace window_place(const WindowState& state) {
  return {state.full_screen, {state.width, state.height}};
}

// The window's settings the player changed in this run, kept for the next.
inline void remember_window_of(const settings::Reading& reading, SdlPlatform& platform) {
  settings::remember_window(reading, window_place(platform.window_opened()),
                            window_place(platform.window_now()), platform.file_store());
}

}  // namespace platform::sdl
