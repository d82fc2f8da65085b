/*
 * Applies settings given as lines of text, and rewrites such text while keeping the lines that are
 * not being changed. A line of the file and a single named value both end in apply_line, so they
 * get the same checks and messages. Reading and rewriting both use key_of, so they agree on which
 * key a line belongs to. The helpers that trim and split return views into the text they are
 * given, which must outlive those views.
 */
#include "settings/settings_file.h"

#include <algorithm>

#include "settings/setting_values.h"

namespace settings {

namespace {

// Carriage returns are trimmed too, so a file with CRLF line ends gives the same keys and values.
std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

// The lines of a text, each without its line end.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A final line end starts no further empty line: "a\nb\n" and "a\nb" both give two lines.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// The key of a setting line; empty for a comment or a blank line, or a line with no '='.
std::string_view key_of(std::string_view line) {
  const std::string_view content = trimmed(line);
  if (content.empty() || content.front() == '#') return {};
  const std::size_t equals = content.find('=');
  return equals == std::string_view::npos ? std::string_view() : trimmed(content.substr(0, equals));
}

// A piece of a line as a message shows it: control bytes (a NUL, an escape) as \xNN, so
// that they neither cut the message short nor act on the terminal.
std::string shown(std::string_view text) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string result;
  for (const char c : text) {
    // Made unsigned so that bytes from 0x80 up, such as those of UTF-8 letters, do not compare as
    // below 0x20; they pass unchanged, while an escape becomes \x1b.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      result += "\\x";
      result += hex_digits[byte >> 4];
      result += hex_digits[byte & 0xf];
    } else {
      result += c;
    }
  }
  return result;
}

// Each default is written as a comment, so a new file sets nothing until a line is uncommented or
// added.
std::string new_file_text() {
  std::string text =
      "# trench settings: one \"key = value\" a line; a line starting with # is a comment.\n"
      "# The game rewrites the lines of the window's settings when they change.\n";
  const Settings fallback = defaults();
  for (const Setting& row : setting_list) {
    if (!row.in_file || row.board_only) continue;
    text += "#\n# " + std::string(row.help) + "; " + values_allowed(row) + "\n# " +
            std::string(row.name) + " = " + value_text(row, fallback) + "\n";
  }
  return text;
}

}  // namespace

namespace {

// One line's setting, the line's problem (after `where`) added when it has one.
void apply_line(std::string_view content, const std::string& where, Settings& settings,
                std::vector<std::string>& problems, Program program = Program::game) {
  const std::string_view key = key_of(content);
  if (key.empty()) {
    problems.push_back(where + "not a \"key = value\" line: \"" + shown(content) + "\"");
    return;
  }
  const Setting* row = setting_named(key, program);
  if (row == nullptr || !row->in_file) {
    problems.push_back(where + "no setting is called \"" + shown(key) + "\"");
    return;
  }
  // A key was found, so the line holds an '='. Only the first one splits it, and a value such as a
  // URL may hold more.
  const std::string_view value = trimmed(content.substr(content.find('=') + 1));
  if (!set_from_text(*row, value, settings)) {
    problems.push_back(where + std::string(key) + " must be " + values_allowed(*row) + ", not \"" +
                       shown(value) + "\"; using " + value_text(*row, settings));
  }
}

}  // namespace

void apply_settings_file(std::string_view text, std::string_view path, Settings& settings,
                         std::vector<std::string>& problems, Program program) {
  const std::vector<std::string_view> lines = lines_of(text);
  // Lines apply in order, so when a key stands twice the later accepted value wins.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view content = trimmed(lines[i]);
    if (content.empty() || content.front() == '#') continue;
    apply_line(content, std::string(path) + " line " + std::to_string(i + 1) + ": ", settings,
               problems, program);
  }
}

void apply_setting(std::string_view name, std::string_view value, std::string_view where,
                   Settings& settings, std::vector<std::string>& problems) {
  const std::string prefix = std::string(where) + ": ";
  // Name and value are joined into a single line below, and a line of the file could not hold a
  // break either.
  const auto breaks_line = [](char c) { return c == '\n' || c == '\r'; };
  if (std::any_of(name.begin(), name.end(), breaks_line) ||
      std::any_of(value.begin(), value.end(), breaks_line)) {
    problems.push_back(prefix + "a setting holds no line break; ignored");
    return;
  }
  const std::string line = std::string(name) + " = " + std::string(value);
  apply_line(trimmed(line), prefix, settings, problems);
}

std::string rewritten_settings_file(
    std::string_view text, const std::vector<std::pair<std::string, std::string>>& changes) {
  // The settings in a new file's text are comments, which have no key, so changes to it are added
  // at the end instead of replacing those lines.
  const std::string original = text.empty() ? new_file_text() : std::string(text);
  std::vector<bool> written(changes.size());
  std::string result;
  for (const std::string_view line : lines_of(original)) {
    const std::string_view key = key_of(line);
    bool replaced = false;
    for (std::size_t i = 0; i < changes.size() && !key.empty(); ++i) {
      // A key that stands on several lines is replaced on each of them; an old value left on a
      // later line would win at the next reading.
      if (changes[i].first != key) continue;
      result += changes[i].first + " = " + changes[i].second + "\n";
      written[i] = replaced = true;
    }
    if (!replaced) result += std::string(line) + "\n";
  }
  // A file whose last line had no line end keeps it so, unless lines follow.
  if (!original.empty() && original.back() != '\n') result.pop_back();
  // Changes whose key stood on no line are added here, after a line end where the text lacks one:
  // "fps = 60" with size changed to 640x480 becomes "fps = 60\nsize = 640x480\n".
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (written[i]) continue;
    if (!result.empty() && result.back() != '\n') result += '\n';
    result += changes[i].first + " = " + changes[i].second + "\n";
  }
  return result;
}

}  // namespace settings
