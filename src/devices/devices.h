// The bundle of device services that the game code is written against.
// Each test builds its own on a platform of its choice.
#pragma once

#include "devices/files.h"
#include "devices/keyboard.h"
#include "devices/line_entry.h"
#include "devices/random.h"
#include "devices/screen.h"
#include "devices/text.h"
#include "devices/tones.h"
#include "platform/platform.h"

namespace devices {

struct Devices {
  explicit Devices(platform::Platform& p)
      : platform(p),
        screen(p),
        keyboard(p, screen),
        tones(p, keyboard),
        text(screen),
        line_entry(p, screen, text, keyboard, tones),
        files(p.file_store()) {}
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  platform::Platform& platform;
  GraphicsScreen screen;
  Keyboard keyboard;
  RandomUnit random;
  Tones tones;
  Text text;
  LineEntry line_entry;
  Files files;
};

}  // namespace devices
