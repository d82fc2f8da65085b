// The high-score table: five results kept in "scores.txt", read and rewritten at
// every game over, and the screen that shows them until the player presses Esc.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "devices/devices.h"

namespace front {

inline constexpr char score_file_name[] = "scores.txt";

struct HighScoreEntry {
  float value = 0;
  std::string name;
  bool operator==(const HighScoreEntry&) const = default;
};

// Slots 1 to 5; slot 1 holds the lowest score while the file is in ascending order.
struct HighScoreTable {
  static constexpr int slot_count = 5;
  std::array<HighScoreEntry, slot_count> slots;

  HighScoreEntry& slot(int j) { return slots[j - 1]; }
  const HighScoreEntry& slot(int j) const { return slots[j - 1]; }
  bool operator==(const HighScoreTable&) const = default;
};

// Reads the five value/name pairs from "scores.txt" (file 1, left open).
HighScoreTable load_high_scores(devices::Devices& d);
// The score replaces slot 1 if strictly greater; then one sorting pass, j = 2 to 5.
HighScoreTable enter_score(HighScoreTable table, float score, std::string_view player_name);
// Rewrites "scores.txt" from the table and commits it: the new table is on the disk when
// this returns. The file is left open; closing it writes nothing more.
void save_high_scores(devices::Devices& d, const HighScoreTable& table);
// Repaints the table and the player's result in a random colour until Esc is read.
void show_high_scores(devices::Devices& d, const HighScoreTable& table,
                      std::string_view player_name, float score);
// Load, enter the flight's score, save, under the score file's lock; then show.
void high_score_screen(devices::Devices& d, float score, std::string_view player_name);

}  // namespace front
