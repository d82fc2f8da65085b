// make-man-page game|replay|board TEMPLATE OUT: a manual page whose %OPTIONS% and
// %ENVIRONMENT% lines become the options and the environment variables of the list of
// settings, so the manual says what --help says (built, not installed).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "settings/command_line.h"
#include "settings/setting_values.h"

namespace {

// Text for a roff line: backslashes and dashes escaped.
std::string roff(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // In roff a backslash starts an escape and a plain dash may be set as a hyphen, so "--help"
    // becomes "\-\-help".
    if (c == '\\' || c == '-') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Gives each setting of the program one .TP paragraph, in the order of the list. Text from the
// list goes through roff(); the requests and font changes are joined on outside it, since roff()
// would double their backslashes and they would print as text.
std::string options(settings::Program program) {
  const settings::Settings fallback = settings::defaults();
  std::string text;
  for (const settings::Setting& row : settings::setting_list) {
    if (!settings::belongs_to(row, program)) continue;
    text += ".TP\n.B ";
    text += roff("--" + std::string(row.name));
    if (const auto* flag = std::get_if<settings::Flag>(&row.kind)) {
      text += ", " + roff("--" + std::string(flag->off_name));
    }
    if (!row.argument.empty()) text += " \\fI" + roff(row.argument) + "\\fR";
    text += '\n' + roff(row.help) + ".\n";
    // Text and flag settings get no sentence about allowed values and a default.
    if (!std::holds_alternative<settings::Text>(row.kind) &&
        !std::holds_alternative<settings::Flag>(row.kind)) {
      text += roff("The value: " + settings::values_allowed(row) + "; by default " +
                   settings::value_text(row, fallback)) +
              ".\n";
    }
    if (row.in_file) text += "Also a line of the settings file.\n";
  }
  // Escaped by hand, because these lines do not pass through roff().
  text += ".TP\n.B \\-\\-help\nShows the options and leaves.\n";
  text += ".TP\n.B \\-\\-version\nShows the version and leaves.\n";
  return text;
}

std::string environment(settings::Program program) {
  std::string text;
  for (const settings::Setting& row : settings::setting_list) {
    if (row.environment.empty() || !settings::belongs_to(row, program)) {
      continue;
    }
    text += ".TP\n.B " + roff(row.environment) + "\nAs \\fB" + roff("--" + std::string(row.name)) +
            "\\fR (which wins over it).\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count leaves this empty, so the test below refuses it along with an unknown
  // program, before argv[2] and argv[3] are used.
  const std::string_view which = argc == 4 ? argv[1] : "";
  if (which != "game" && which != "replay" && which != "board") {
    std::fprintf(stderr, "Usage: make-man-page game|replay|board TEMPLATE OUT\n");
    return 2;
  }
  const settings::Program program = which == "game"     ? settings::Program::game
                                    : which == "replay" ? settings::Program::replay
                                                        : settings::Program::board;
  std::ifstream in(argv[2]);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    // The marker must be the whole line; with even a trailing space it is copied as ordinary text.
    // The generated text brings its own line ends.
    if (line == "%OPTIONS%") {
      out << options(program);
    } else if (line == "%ENVIRONMENT%") {
      out << environment(program);
    } else {
      out << line << '\n';
    }
  }
  std::ofstream(argv[3]) << out.str();
  // Reading to the end sets eof; a template that cannot be opened sets only the fail bit, which
  // gives 1.
  return in.eof() ? 0 : 1;
}
