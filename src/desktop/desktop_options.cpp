/*
 * Converts between the settings' types and the SDL platform's in both directions: settings go out
 * as the window's start options, and changed window states come back to be remembered.
 */
#include "desktop/desktop_options.h"

#include <memory>

#include "app/game_files.h"
#include "flight/fighter_icon.h"
#include "platform/native/native_file_store.h"

namespace desktop {

namespace {
settings::WindowPlace window_place(const platform::sdl::WindowState& state) {
  return {state.full_screen, {state.width, state.height}, state.muted};
}
}  // namespace

platform::sdl::SdlOptions sdl_options(const settings::Settings& settings) {
  // Designated initialisers must keep the order in which SdlOptions declares its fields, so a new
  // option goes in at its declared place.
  return {.full_screen = settings.full_screen,
          .width = settings.window_size.width,
          .height = settings.window_size.height,
          .frames_per_s = settings.frames_per_s,
          .scale = settings.scale,
          .frame_log = settings.frame_log,
          .repeat_delay_ms = settings.repeat_delay_ms,
          .repeat_per_s = settings.repeat_per_s,
          .pause_unfocused = settings.pause_unfocused,
          .volume = settings.volume,
          .muted = settings.muted,
          .bindings = settings.bindings,
          .test_controller = settings.test_controller,
          .icon = {flight::window_icon_side, flight::window_icon_side,
                   flight::fighter_icon_argb(flight::window_icon_side)},
          // The game's folders and the window's listeners are the program's to set.
          .game_folder = {},
          .screenshot_folder = {},
          .game_files = app::game_files,
          .window_changed = {},
          .display_lost = {}};
}

// The returned function holds `reading` by reference, so the caller must keep that object alive as
// long as the keeper. The file store is behind a shared_ptr because std::function needs a copyable
// callable; copies of the keeper share one store.
std::function<bool(const platform::sdl::WindowState&, const platform::sdl::WindowState&)>
window_keeper(const settings::Reading& reading) {
  return [&reading, files = std::make_shared<platform::native::NativeFileStore>()](
             const platform::sdl::WindowState& before, const platform::sdl::WindowState& now) {
    bool busy = false;
    const std::string problem =
        settings::remember_window(reading, window_place(before), window_place(now), *files, &busy);
    if (!problem.empty()) settings::report_problems("trench", {problem});
    // Only a busy file asks for another call. A problem with `busy` still false returns true, so
    // it is reported once, not again after each frame.
    return !busy;
  };
}

}  // namespace desktop
