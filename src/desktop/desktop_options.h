// The player's settings as the SDL platform's options, and the window's state the
// player changed, kept for the next run: the settings and the SDL platform meet here,
// so that neither knows the other.
#pragma once

#include <functional>

#include "platform/sdl/sdl_platform.h"
#include "settings/program_start.h"
#include "settings/settings.h"

namespace desktop {

// The options of the player's window, with the game's icon.
platform::sdl::SdlOptions sdl_options(const settings::Settings& settings);

// Keeps the window's settings each time the player changes them (full screen, size) in
// the settings file, unless the command line set them for this run: written at the
// change, they outlast any end of the game. A failure is reported on stderr. The frame
// never waits for the file: while another program holds its lock, the keeper says so
// (false) and is asked again after the next frame.
std::function<bool(const platform::sdl::WindowState& before, const platform::sdl::WindowState& now)>
window_keeper(const settings::Reading& reading);

}  // namespace desktop
