#include "devices/program.h"

#include <string>
#include <string_view>

namespace devices {
namespace {

constexpr std::string_view hit_any_key = "Hit any key to return to system";
constexpr std::string_view break_text = "*Break*";
constexpr std::string_view unknown_location = "module trench";
constexpr double report_pause_s = 0.5;  // lets a key still held from the game be released
constexpr int report_colour_on_black = 15;

std::string location_suffix(std::string_view where) {
  return " in " + std::string(where.empty() ? unknown_location : where);
}

// The report is written where the game's text was; if another page is on show (the
// flight draws on page 0 and shows page 1), the written page is put on show.
void show_report(Devices& d) {
  if (d.screen.mode() != 0 && d.screen.active_page() != d.screen.visible_page()) {
    d.screen.copy_page(d.screen.active_page(), d.screen.visible_page());
  } else {
    d.screen.show_if_changed();
  }
}

// Closing can fail too (a full disk): the player is told on the console, and the
// ending goes on; the old contents of the file stay.
void close_files_for_ending(Devices& d) {
  try {
    d.files.close_all_files();
  } catch (const Failure& failure) {
    d.platform.console_error(std::string(message(failure.error)) + location_suffix(failure.where) +
                             "\n");
  }
}

// The common end of an error report and a break: files closed, the prompt, one key
// (or none, when none will ever come), then back to the start-up display.
RunResult key_wait_and_end(Devices& d, RunResult result) {
  close_files_for_ending(d);
  d.text.line_end();
  d.text.write(hit_any_key);
  show_report(d);
  d.platform.sleep_s(report_pause_s);
  d.keyboard.discard_pending();
  d.keyboard.wait_any_key();
  d.text.line_end();
  d.screen.restore_start_up_mode();
  return result;
}

RunResult report_error(Devices& d, const Failure& failure) {
  const std::string report = std::string(message(failure.error)) + location_suffix(failure.where);
  d.platform.console_error(report + "\n");
  if (d.screen.text_colour() == 0) d.screen.set_text_colour_value(report_colour_on_black);
  d.text.line_end();
  d.text.write(report);
  d.text.line_end();
  return key_wait_and_end(d, {Outcome::error, failure.error, 1});
}

RunResult report_break(Devices& d) {
  d.keyboard.discard_pending();
  d.text.write(break_text);
  return key_wait_and_end(d, {Outcome::break_key, {}, 0});
}

RunResult end_program(Devices& d, Outcome outcome) {
  try {
    d.files.close_all_files();
  } catch (const Failure& failure) {
    return report_error(d, failure);  // what was written did not reach the file
  }
  d.screen.restore_start_up_mode();
  return {outcome, {}, 0};
}

Outcome outcome_of(Ending how) {
  switch (how) {
    case Ending::esc:
      return Outcome::esc;
    case Ending::quit:
      return Outcome::quit;
    case Ending::tape_end:
      return Outcome::tape_end;
    case Ending::read_limit:
      return Outcome::read_limit;
  }
  return Outcome::quit;
}

}  // namespace

std::string end_text(const RunResult& result) {
  switch (result.outcome) {
    case Outcome::returned:
      return "game-over";
    case Outcome::esc:
      return "esc";
    case Outcome::quit:
      return "quit";
    case Outcome::break_key:
      return "break";
    case Outcome::tape_end:
      return "tape-end";
    case Outcome::read_limit:
      return "read-limit";
    case Outcome::error:
      break;
  }
  return result.error ? "error " + std::string(message(*result.error)) : "error";
}

RunResult run_program(Devices& devices, const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    return report_error(devices, failure);
  } catch (const BreakRequest&) {
    return report_break(devices);
  } catch (const ProgramEnd& end) {
    return end_program(devices, outcome_of(end.how));
  }
  return end_program(devices, Outcome::returned);
}

}  // namespace devices
