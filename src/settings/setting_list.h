// Every setting is one row of this list: its name (the command line's --NAME and the
// settings file's key), its kind of value with the default and the values allowed,
// where else it may come from, and its help text. Reading the settings file, the
// environment and the command line, and the help and the manual, are made from these
// rows alone.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <variant>

#include "platform/input/binding_table.h"
#include "platform/input/typematic_repeat.h"
#include "platform/picture/pacing.h"
#include "platform/picture/scale_modes.h"
#include "platform/sound/volume.h"
#include "settings/settings.h"

namespace settings {

// On or off: --NAME turns it on, --OFF_NAME off; the settings file says yes or no.
struct Flag {
  bool Settings::*field;
  bool fallback;
  std::string_view off_name;
};
// A whole number from min to max.
struct WholeNumber {
  int Settings::*field;
  int fallback;
  int min, max;
};
// A size WxH, each side from min to max; the fallback may be 0 x 0 (chosen at run time).
struct Size {
  WindowSize Settings::*field;
  WindowSize fallback;
  int min_width, min_height, max_side;
};
// Any text; empty means none.
struct Text {
  std::string Settings::*field;
  std::string_view fallback;
};
// One of a few names.
struct Choice {
  std::string Settings::*field;
  std::span<const std::string_view> names;
  std::string_view fallback;
};

// The keys and controller inputs bound to one of the game's keys, by name ("Left, A").
struct Binding {
  platform::GameKey key;
};

using Kind = std::variant<Flag, WholeNumber, Size, Text, Choice, Binding>;

struct Setting {
  std::string_view name;
  Kind kind;
  std::string_view argument;     // the value's name in the help ("N", "FILE"); empty for a flag
  std::string_view environment;  // the variable that sets it; empty: none
  bool in_file;                  // kept in the settings file
  bool game_only;                // not a setting of trench-replay
  std::string_view help;
  bool board_only = false;  // trench-board's alone (and none of the others' is its)
};

constexpr bool belongs_to(const Setting& row, Program program) {
  if (program == Program::board) return row.board_only;
  return !row.board_only && (program == Program::game || !row.game_only);
}

using platform::min_window_height;
using platform::min_window_width;
constexpr int max_window_side = 16384;

// trench-board's rows: kept in its own settings file, never in the game's.
constexpr Setting board_setting(std::string_view name, Kind kind, std::string_view argument,
                                std::string_view environment, std::string_view help) {
  return {name, kind, argument, environment, true, false, help, true};
}
constexpr int max_board_connections = 65536;
constexpr int max_board_reads = 100'000'000;

// The keys a player's settings bind: the settings file and the command line take them.
using platform::GameKey;
constexpr Setting binding_setting(GameKey key, std::string_view help) {
  return {platform::game_key_row(key).setting, Binding{key}, "INPUTS", "", true, true, help};
}

inline constexpr std::array setting_list = {
    Setting{"fullscreen", Flag{&Settings::full_screen, false, "window"}, "", "", true, false,
            "start in full screen, or in a window"},
    Setting{"size",
            Size{&Settings::window_size, {}, min_window_width, min_window_height, max_window_side},
            "WxH", "", true, false,
            "the window's size, at least 320x240 (default: what fits the desktop)"},
    Setting{
        "scale",
        Choice{&Settings::scale, platform::scale_mode_names, platform::scale_mode_names.front()},
        "MODE", "TRENCH_SCALE", true, false, "how the picture is scaled to the window"},
    Setting{"fps",
            WholeNumber{&Settings::frames_per_s, platform::default_frames_per_s, 0,
                        platform::max_frames_per_s},
            "N", "TRENCH_FPS", true, false, "frames per second of the flight, 0: unpaced"},
    Setting{"volume", WholeNumber{&Settings::volume, platform::max_volume, 0, platform::max_volume},
            "PERCENT", "", true, false, "the sound's volume in percent, 0: none"},
    Setting{"mute", Flag{&Settings::muted, false, "sound"}, "", "", true, false,
            "start with the sound off, or on (the mute key turns it off and on)"},
    Setting{"reduce-flashing", Flag{&Settings::reduce_flashing, false, "full-flashing"}, "", "",
            true, false,
            "show the trench in one blue, the high scores recoloured at most thrice a second; "
            "or every frame as drawn"},
    Setting{"record", Text{&Settings::record, ""}, "FILE", "TRENCH_RECORD", false, true,
            "record every key of the game in FILE, as a tape"},
    Setting{"frame-log", Text{&Settings::frame_log, ""}, "FILE", "TRENCH_FRAME_LOG", false, false,
            "log the times of showing each picture in FILE"},
    Setting{"data-dir", Text{&Settings::data_dir, ""}, "DIR", "", false, true,
            "play in DIR (default: the game's data folder)"},
    Setting{"key-repeat-delay",
            WholeNumber{&Settings::repeat_delay_ms, platform::min_repeat_delay_ms,
                        platform::min_repeat_delay_ms, platform::max_repeat_delay_ms},
            "MS", "", true, true, "a held key repeats after MS milliseconds"},
    Setting{"key-repeat-rate",
            WholeNumber{&Settings::repeat_per_s, platform::max_repeat_per_s,
                        platform::min_repeat_per_s, platform::max_repeat_per_s},
            "N", "", true, true, "and then N times a second, never more often than the frames"},
    Setting{"pause-unfocused", Flag{&Settings::pause_unfocused, true, "run-unfocused"}, "", "",
            true, false, "pause while the window has lost the keyboard focus, or play on"},
    binding_setting(GameKey::up, "the inputs that give Up, which steers up"),
    binding_setting(GameKey::down, "the inputs that give Down, which steers down"),
    binding_setting(GameKey::left, "the inputs that give Left, which steers left"),
    binding_setting(GameKey::right, "the inputs that give Right, which steers right"),
    binding_setting(GameKey::enter, "the inputs that give Enter, which ends the name"),
    binding_setting(GameKey::esc, "the inputs that give Esc, which ends a flight"),
    binding_setting(GameKey::break_key, "the keys that give Ctrl+Break with Ctrl held"),
    binding_setting(GameKey::mute, "the inputs that turn the sound off and on again"),
    Setting{"board", Text{&Settings::board_url, ""}, "URL", "TRENCH_BOARD", true, true,
            "send the tape at every game over to the score board at URL"},
    Setting{"error-window", Flag{&Settings::error_window, false, ""}, "", "", false, true,
            "show a failure to start in a message window too (the desktop menu's entry sets it)"},
    Setting{"test-controller", Text{&Settings::test_controller, ""}, "FILE",
            "TRENCH_TEST_CONTROLLER", false, false,
            "for tests: plug in a virtual game controller that plays the script FILE"},
    board_setting("listen", Text{&Settings::board_listen, "127.0.0.1:8370"}, "ADDRESS:PORT",
                  "TRENCH_BOARD_LISTEN", "serve on ADDRESS:PORT (default 127.0.0.1:8370)"),
    board_setting("data-dir", Text{&Settings::board_data_dir, ""}, "DIR", "",
                  "keep the board's database in DIR (default: the board's data folder)"),
    board_setting("database", Text{&Settings::board_database, ""}, "URL", "TRENCH_BOARD_DATABASE",
                  "a postgresql:// URL to keep the board in (default: SQLite in DIR)"),
    board_setting("page-dir", Text{&Settings::board_page_dir, ""}, "DIR", "",
                  "serve the game's browser build from DIR at /play/"),
    board_setting("workers", WholeNumber{&Settings::board_workers, 0, 0, 1024}, "N", "",
                  "replay N tapes at once, 0: one per core"),
    board_setting(
        "max-connections",
        WholeNumber{&Settings::board_max_connections, 1024, 1, max_board_connections}, "N", "",
        "serve N connections at once; past that, the one waiting longest for a request makes room"),
    board_setting("connections-per-address",
                  WholeNumber{&Settings::board_per_address, 32, 1, max_board_connections}, "N", "",
                  "serve N connections at once from one address (IPv6: one /64)"),
    board_setting("trusted-proxy", Text{&Settings::board_trusted_proxies, ""}, "ADDRESS[,...]", "",
                  "take the client's address from X-Forwarded-For on connections from these"),
    board_setting("database-wait", WholeNumber{&Settings::board_database_wait_s, 60, 0, 3600},
                  "SECONDS", "", "at start, try the database again for up to SECONDS"),
    board_setting("timeout", WholeNumber{&Settings::board_timeout_s, 10, 1, 3600}, "SECONDS", "",
                  "drop a connection whose request head, body or answer stalls for SECONDS"),
    board_setting("submissions-per-minute",
                  WholeNumber{&Settings::board_submissions_per_minute, 30, 0, 1'000'000}, "N", "",
                  "take N tapes a minute from one address, 0: any number"),
    board_setting("max-reads",
                  WholeNumber{&Settings::board_max_reads, 1'000'000, 1, max_board_reads}, "N", "",
                  "give up a replay after N key reads (a flight frame makes one)"),
    board_setting("memory", WholeNumber{&Settings::board_memory_mib, 2048, 256, 1 << 20}, "MIB", "",
                  "hold at most MIB mebibytes of tapes being read and replayed"),
    board_setting("verify-seconds", WholeNumber{&Settings::board_verify_seconds, 20, 1, 3600},
                  "SECONDS", "", "give up a replay after SECONDS"),
};

}  // namespace settings
