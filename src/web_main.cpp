// The game in the browser: the page's platform, the devices on it, and the main cycle.
// The page hands over a tape when it replays one; the keys of a game played at the
// keyboard are recorded as a tape that the page offers for download.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "devices/tape_recorder.h"
#include "flight/game_state.h"
#include "front/high_scores.h"
#include "front/picture_file.h"
#include "platform/tape.h"
#include "platform/web/web_platform.h"

namespace {

constexpr char recorded_tape_name[] = "trench.tape";  // the page's name for it too

// clang-format off
// The text of the tape the page replays, or null when the keyboard plays.
EM_JS(char*, page_replay_tape, (), {
  const text = Module.trenchPage.replayTape;
  if (typeof text !== 'string') return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

EM_JS(void, page_game_ended, (int status, const char* problem), {
  Module.trenchPage.gameEnded(status, problem ? UTF8ToString(problem) : "");
});
// clang-format on

std::optional<platform::Tape> replay_tape() {
  char* text = page_replay_tape();
  if (text == nullptr) return std::nullopt;
  const std::string copy(text);
  std::free(text);
  return platform::parse_tape(copy);
}

}  // namespace

int main() {
  std::optional<platform::Tape> tape;
  try {
    tape = replay_tape();
  } catch (const platform::TapeError& error) {
    page_game_ended(2, (std::string("the tape cannot be replayed: ") + error.what()).c_str());
    return 2;
  }
  const bool replaying = tape.has_value();
  platform::web::WebPlatform platform(std::move(tape));
  devices::Devices devices(platform);
  std::unique_ptr<devices::TapeRecorder> recorder;
  if (!replaying) {
    constexpr std::string_view game_files[] = {front::picture_file_name, front::score_file_name};
    recorder = devices::TapeRecorder::create(recorded_tape_name, platform, game_files);
    devices.keyboard.record_to(recorder.get());
  }
  flight::Game game(devices);
  const int status =
      devices::run_program(devices, [&game] { cycle::main_cycle(game); }).exit_status;
  page_game_ended(status, nullptr);
  return status;
}
