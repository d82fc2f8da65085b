// The game in the browser: the page's platform, the devices on it, and the main cycle.
// The page hands over a tape when it replays one (read as the desktop reads a tape
// file), the parameters of its address (settings, as lines of the settings file would
// give them) and whether to fly one flight alone; the keys of a game played at the
// keyboard are recorded as a tape that the page offers for download, and that it may
// send to a score board at every game over.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_run.h"
#include "devices/program.h"
#include "flight/game_state.h"
#include "platform/picture/reduced_flashing.h"
#include "platform/tapes/tape.h"
#include "platform/web/web_platform.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace {

constexpr char recorded_tape_name[] = "trench.tape";  // the page's name for it too
constexpr int no_tape = -1;
constexpr int tape_not_fetched = -2;

// clang-format off
// A text the page holds (Module.trenchPage[name], or its index-th element when index is
// 0 or more) as its UTF-8 bytes after their count (4 bytes); null when it holds none.
EM_JS(std::uint8_t*, page_string, (const char* name, int index), {
  let text = Module.trenchPage[UTF8ToString(name)];
  if (index >= 0) text = Array.isArray(text) ? text[index] : undefined;
  if (typeof text !== 'string') return 0;
  const bytes = new TextEncoder().encode(text);
  const copy = _malloc(bytes.length + 4);
  HEAPU32[copy >> 2] = bytes.length;
  HEAPU8.set(bytes, copy + 4);
  return copy;
});

// Fetches the tape the page replays, keeping at most `limit` + 1 of its bytes for
// page_take_tape: their count, no_tape when the page replays none, tape_not_fetched when
// it could not be fetched (the page's tapeProblem says why).
EM_ASYNC_JS(int, page_fetch_tape, (int limit), {
  return await Module.trenchPage.fetchTape(limit);
});

EM_JS(void, page_take_tape, (char* destination), {
  HEAPU8.set(Module.trenchPage.tapeBytes, destination);
  Module.trenchPage.tapeBytes = null;
});

EM_JS(int, page_flight_only, (), { return Module.trenchPage.flightOnly ? 1 : 0; });

// A line the page shows the player beside the game.
EM_JS(void, page_note, (const char* text), { Module.trenchPage.note(UTF8ToString(text)); });

// The game has ended: how (the runner's end words, "esc", "tape-end", ...), or why it
// could not start.
EM_JS(void, page_game_ended, (int status, const char* how, const char* problem), {
  Module.trenchPage.gameEnded(status, UTF8ToString(how), problem ? UTF8ToString(problem) : "");
});
// A setting as the game has it now and by default, for the page's settings panel; and
// the panel's way to check a line as the settings file reads it.
EM_JS(void, page_setting_now, (const char* name, const char* value, const char* fallback), {
  Module.trenchPage.settingNow(UTF8ToString(name), UTF8ToString(value), UTF8ToString(fallback));
});
EM_JS(void, page_offer_setting_check, (), {
  Module.trenchPage.checkSetting = (name, value) => {
    const put = (text) => {
      const bytes = new TextEncoder().encode(text);
      const at = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, at);
      HEAPU8[at + bytes.length] = 0;
      return at;
    };
    const at = [put(name), put(value)];
    const problem = UTF8ToString(_trench_check_setting(at[0], at[1]));
    at.forEach((pointer) => _free(pointer));
    return problem;
  };
});
// A game over: the page may send the session's tape so far to a score board.
EM_JS(void, page_game_over, (), { Module.trenchPage.gameOver(); });
// clang-format on

// Tells the page of every game over.
class GameOvers final : public flight::FlightObserver {
 public:
  void flight_ended(flight::Game&) override { page_game_over(); }
};

std::optional<std::string> page_text(const char* name, int index = -1) {
  std::uint8_t* held = page_string(name, index);
  if (held == nullptr) return std::nullopt;
  std::uint32_t length = 0;
  std::memcpy(&length, held, sizeof length);
  std::string text(reinterpret_cast<const char*>(held) + sizeof length, length);
  std::free(held);
  return text;
}

// The tape of ?tape=URL, as the desktop reads a tape file: the same limit, the same
// messages (naming the tape by its address); none when the page replays none.
std::optional<platform::Tape> replay_tape() {
  const int length = page_fetch_tape(static_cast<int>(platform::max_tape_bytes));
  if (length == no_tape) return std::nullopt;
  platform::FileRead read;
  if (length == tape_not_fetched) {
    read.status = platform::FileStatus::failed;
    read.reason = page_text("tapeProblem").value_or("");
  } else {
    read.bytes.resize(static_cast<std::size_t>(length));
    page_take_tape(read.bytes.data());
    if (read.bytes.size() > platform::max_tape_bytes) {
      read.bytes.resize(platform::max_tape_bytes);
      read.whole = false;
    }
  }
  return platform::tape_of_file(read, page_text("tapeAddress").value_or(""));
}

// The settings the player kept on the page, then those of its address
// (?steer-up=W&steer-left=A), each read as its line of the settings file; each one
// refused is shown on the page and ignored.
settings::Settings page_settings() {
  settings::Settings chosen = settings::defaults();
  std::vector<std::string> problems;
  for (int i = 0;; ++i) {
    const std::optional<std::string> name = page_text("settingNames", i);
    if (!name) break;
    const std::string value = page_text("settingValues", i).value_or("");
    const std::string where = page_text("settingWhere", i).value_or("?" + *name);
    settings::apply_setting(*name, value, where, chosen, problems);
  }
  for (const std::string& problem : problems) page_note(("Setting refused: " + problem).c_str());
  return chosen;
}

// The page's settings panel shows each of its settings as the game has it now, and its
// default, in the settings file's words.
void tell_panel(const settings::Settings& chosen) {
  const settings::Settings fallback = settings::defaults();
  for (int i = 0;; ++i) {
    const std::optional<std::string> name = page_text("panelNames", i);
    if (!name) break;
    const settings::Setting* row = settings::setting_named(*name);
    if (row == nullptr) continue;
    page_setting_now(name->c_str(), settings::value_text(*row, chosen).c_str(),
                     settings::value_text(*row, fallback).c_str());
  }
}

}  // namespace

// What the settings file would say of the line NAME = VALUE: empty when it takes it, else
// its message (for the page's settings panel, which refuses what the desktop refuses).
extern "C" EMSCRIPTEN_KEEPALIVE const char* trench_check_setting(const char* name,
                                                                 const char* value) {
  static std::string problem;
  settings::Settings scratch = settings::defaults();
  std::vector<std::string> problems;
  settings::apply_setting(name, value, "the page's settings", scratch, problems);
  problem = problems.empty() ? std::string() : problems.front();
  return problem.c_str();
}

int main() {
  std::optional<platform::Tape> tape;
  try {
    tape = replay_tape();
  } catch (const platform::TapeError& error) {
    page_game_ended(2, "", (std::string("the tape cannot be replayed: ") + error.what()).c_str());
    return 2;
  }
  const bool replaying = tape.has_value();
  const settings::Settings chosen = page_settings();
  tell_panel(chosen);
  page_offer_setting_check();
  platform::web::WebPlatform platform(std::move(tape),
                                      {.repeat_delay_ms = chosen.repeat_delay_ms,
                                       .repeat_per_s = chosen.repeat_per_s,
                                       .pause_unfocused = chosen.pause_unfocused,
                                       .bindings = chosen.bindings},
                                      {.volume = chosen.volume, .muted = chosen.muted});
  GameOvers game_overs;
  platform::ReducedFlashingPlatform steady(platform, platform::default_frames_per_s);
  app::GameRun run(chosen.reduce_flashing ? static_cast<platform::Platform&>(steady) : platform,
                   replaying ? nullptr : &game_overs);
  if (!replaying) run.record_to(recorded_tape_name);
  const devices::RunResult result =
      run.play(page_flight_only() != 0 ? app::Play::flight_only : app::Play::cycle);
  page_game_ended(result.exit_status, devices::end_text(result).c_str(), nullptr);
  return result.exit_status;
}
