// Everything the player can set, in one struct: made from the defaults of the list of
// settings, then overridden by where the player said otherwise.
#pragma once

#include <string>

#include "platform/input/binding_table.h"

namespace settings {

struct WindowSize {
  int width = 0;  // 0 x 0: as large as fits the desktop, up to the opening size
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The programs that read settings: each takes the rows that belong to it.
enum class Program { game, replay, board };

struct Settings {
  bool full_screen = false;
  WindowSize window_size;        // in the window system's units, outside full screen
  std::string scale;             // the name of a scaling mode
  int frames_per_s = 0;          // pictures a second of the flight; 0: no pacing
  std::string record;            // a file to record the keys in as a tape; empty: none
  std::string frame_log;         // a file to log the times of every shown picture in; empty: none
  std::string data_dir;          // the folder the game plays in; empty: the player's data folder
  int repeat_delay_ms = 0;       // how long a key is held before it repeats
  int repeat_per_s = 0;          // and how fast it repeats then (never faster than the frames)
  bool pause_unfocused = false;  // pause while the window has lost the keyboard focus
  int volume = 0;                // of the speaker, in percent
  bool muted = false;            // the sound off, until the mute key turns it on
  bool reduce_flashing = false;  // pictures shown through platform::ReducedFlashing
  platform::Bindings bindings;   // the keys and controller inputs of the game's keys
  std::string test_controller;   // a script a virtual controller plays, for tests; empty: none
  std::string board_url;         // a score board that each game over's tape goes to; empty: none
  bool error_window = false;     // a failure to start is shown in a message window too

  // trench-board's own.
  std::string board_listen;              // ADDRESS:PORT to serve on
  std::string board_data_dir;            // the board's folder (its SQLite file); empty: the default
  std::string board_database;            // postgresql://... ; empty: SQLite in the board's folder
  std::string board_page_dir;            // the browser build served at /play/; empty: none
  int board_workers = 0;                 // replays at once; 0: one per core
  int board_max_connections = 0;         // connections served at once
  int board_timeout_s = 0;               // read and write timeout of a connection
  int board_submissions_per_minute = 0;  // per address; 0: no limit
  int board_max_reads = 0;               // a replay's bound on key reads (flight frames)
  int board_verify_seconds = 0;          // a replay's bound on time
  int board_memory_mib = 0;              // tapes read and replays under way hold at most so much
  int board_per_address = 0;             // connections at once from one address (IPv6: a /64)
  std::string board_trusted_proxies;     // ADDRESS[,ADDRESS...] whose X-Forwarded-For is taken
  int board_database_wait_s = 0;         // how long the database may take to answer at start
};

}  // namespace settings
