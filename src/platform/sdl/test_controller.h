// A scripted game controller for the tests: SDL's virtual joystick, plugged in when
// this is made, with its buttons, axes and plug played from a script, so that the game's
// controller code runs as with a real one and no hardware is needed. A script line is
// "MS STEP": MS is the time since the start in milliseconds (in non-decreasing order),
// STEP one of "press BUTTON", "release BUTTON", "axis AXIS VALUE" (-32768 to 32767),
// "unplug" and "plug", with buttons and axes by SDL's names (a, start, dpleft, leftx,
// ...). Each step played is noted in the frame log with its time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_store.h"
#include "platform/picture/frame_log.h"

namespace platform::sdl {

class TestController {
 public:
  // A script is far shorter than this; a longer file is refused rather than cut.
  static constexpr std::size_t max_script_bytes = 64 * 1024;
  // Throws std::runtime_error for a script that cannot be read (no regular file, too
  // large) or played.
  TestController(const std::string& script_path, FileStore& files);
  ~TestController();
  TestController(const TestController&) = delete;
  TestController& operator=(const TestController&) = delete;

  // Plays the steps due by `since_start_ns`.
  void play(std::int64_t since_start_ns, FrameLog* log);

 private:
  struct Step {
    std::int64_t at_ns;
    std::string text;  // as written, for the log
    enum class Kind : std::uint8_t { press, release, axis, unplug, plug } kind;
    int control = 0;  // the button or the axis
    int value = 0;
  };
  void plug();
  void unplug();

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  SDL_Joystick* joystick_ = nullptr;  // null while unplugged
};

}  // namespace platform::sdl
