#include "front/high_scores.h"

#include <string>
#include <utility>

#include "devices/real.h"
#include "devices/screen.h"

namespace front {
namespace {

constexpr int score_file_number = 1;
constexpr int colour_range = 15;  // repaint colours 0 to 15
constexpr int heading_row = 8;
constexpr int best_slot_row = 10;  // slot 5; slot j stands on row 15 - j
constexpr int player_row = 16;
constexpr int table_column = 5;

// A name is written so that the text reader gives it back whole; as a plain line a comma
// or a CR would end it early and shift every later field. A name with a comma or a line
// end goes in double quotes (it then holds no double quote: only a quoted item brings line
// ends, and a comma comes only with quotes). A name that would begin like a quoted item
// (only an unquoted item that began with an LF brings one) goes after an LF, which the
// reader drops.
std::string written_name(std::string_view name) {
  if (name.find_first_of(",\r\n") != std::string_view::npos) return '"' + std::string(name) + '"';
  const std::size_t first = name.find_first_not_of(' ');
  if (first != std::string_view::npos && name[first] == '"') return '\n' + std::string(name);
  return std::string(name);
}

}  // namespace

HighScoreTable load_high_scores(devices::Devices& d) {
  d.keyboard.check_break();
  d.files.close_all_files();
  d.keyboard.check_break();
  d.files.open_file(score_file_name, devices::FileMode::input, score_file_number);
  HighScoreTable table;
  for (int j = 1; j <= HighScoreTable::slot_count; ++j) {
    d.keyboard.check_break();
    table.slot(j).value = d.files.read_number_item(score_file_number);
    d.keyboard.check_break();
    table.slot(j).name = d.files.read_text_item(score_file_number);
  }
  return table;
}

HighScoreTable enter_score(HighScoreTable table, float score, std::string_view player_name) {
  if (score > table.slot(1).value) table.slot(1) = {score, std::string(player_name)};
  for (int j = 2; j <= HighScoreTable::slot_count; ++j) {
    if (table.slot(j).value < table.slot(j - 1).value) std::swap(table.slot(j), table.slot(j - 1));
  }
  return table;
}

void save_high_scores(devices::Devices& d, const HighScoreTable& table) {
  d.keyboard.check_break();
  d.files.close_all_files();
  d.keyboard.check_break();
  d.files.open_file(score_file_name, devices::FileMode::output, score_file_number);
  for (int j = 1; j <= HighScoreTable::slot_count; ++j) {
    d.keyboard.check_break();
    d.files.print_number(score_file_number, table.slot(j).value, true);
    d.keyboard.check_break();
    d.files.print_text(score_file_number, written_name(table.slot(j).name), true);
  }
  d.keyboard.check_break();
  d.files.commit_file(score_file_number);
}

void show_high_scores(devices::Devices& d, const HighScoreTable& table,
                      std::string_view player_name, float score) {
  devices::Keyboard& keyboard = d.keyboard;
  for (;;) {
    keyboard.check_break();
    d.screen.clear_screen();
    keyboard.check_break();
    const auto colour = devices::whole(devices::Real(d.random.random_unit()) * colour_range);
    d.text.set_text_colour(static_cast<int>(colour));
    keyboard.check_break();
    d.text.locate_cursor(heading_row, table_column);
    d.text.print_text("HI-SCORES", true);
    for (int j = 1; j <= HighScoreTable::slot_count; ++j) {
      keyboard.check_break();
      d.text.locate_cursor(best_slot_row + HighScoreTable::slot_count - j, table_column);
      d.text.print_text(table.slot(j).name, false);
      d.text.print_number(table.slot(j).value, true);
    }
    keyboard.check_break();
    d.text.locate_cursor(player_row, table_column);
    d.text.print_text(player_name, false);
    d.text.print_text(" you scored ", false);
    d.text.print_number(score, false);
    d.text.print_text(" points", true);
    keyboard.check_break();
    d.screen.copy_page(devices::drawing_page, devices::shown_page);
    keyboard.check_break();
    if (d.keyboard.read_key_or_end() == devices::keys::esc) return;
  }
}

void high_score_screen(devices::Devices& d, float score, std::string_view player_name) {
  HighScoreTable table;
  {
    // Another game in the same folder rewrites the table before or after this one, so
    // that both scores stay. The lock is held for milliseconds, never while a screen shows.
    const devices::Files::Lock one_writer = d.files.lock_file(score_file_name);
    table = load_high_scores(d);
    d.keyboard.check_break();
    table = enter_score(std::move(table), score, player_name);
    save_high_scores(d, table);
  }
  show_high_scores(d, table, player_name, score);
}

}  // namespace front
