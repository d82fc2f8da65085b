// The player's settings as the SDL platform's options, and the window's state the
// player changed, kept for the next run: the settings and the SDL platform meet here,
// so that neither knows the other.
#pragma once

#include "platform/sdl/sdl_platform.h"
#include "settings/program_start.h"
#include "settings/settings.h"

namespace app {

// The options of the player's window, with the game's icon.
platform::sdl::SdlOptions sdl_options(const settings::Settings& settings);

// The window's settings the player changed in this run (full screen, size), kept for
// the next in the settings file, unless the command line set them for this run.
void remember_window(const settings::Reading& reading, platform::sdl::SdlPlatform& platform);

}  // namespace app
