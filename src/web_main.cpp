// The game in the browser: the page's platform, the devices on it, and the main cycle.
// The page hands over a tape when it replays one, and its settings (the bindings of the
// game's keys, as lines of the settings file); the keys of a game played at the keyboard
// are recorded as a tape that the page offers for download.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_run.h"
#include "platform/tape.h"
#include "platform/web/web_platform.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace {

constexpr char recorded_tape_name[] = "trench.tape";  // the page's name for it too

// clang-format off
// A text the page holds (Module.trenchPage[name]), or null when it holds none.
EM_JS(char*, page_text, (const char* name), {
  const text = Module.trenchPage[UTF8ToString(name)];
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

std::optional<std::string> page_text_named(const char* name) {
  char* text = page_text(name);
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

std::optional<platform::Tape> replay_tape() {
  const std::optional<std::string> text = page_text_named("replayTape");
  if (!text) return std::nullopt;
  return platform::parse_tape(*text);
}

// The page's settings, read as the settings file is; a bad line is reported and ignored.
settings::Settings page_settings() {
  settings::Settings chosen = settings::defaults();
  std::vector<std::string> problems;
  settings::apply_settings_file(page_text_named("settings").value_or(""), "the page's settings",
                                chosen, problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "trench: %s\n", problem.c_str());
  return chosen;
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
  platform::web::WebPlatform platform(std::move(tape), page_settings().bindings);
  app::GameRun run(platform);
  if (!replaying) run.record_to(recorded_tape_name);
  const int status = run.play().exit_status;
  page_game_ended(status, nullptr);
  return status;
}
