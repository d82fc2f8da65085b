// The settings file's reader and rewriter on arbitrary text. Reading never fails and
// reports each bad line with its number and without a control byte (which would cut the
// message or act on the terminal). The first byte picks a change of the window's
// settings; the rewritten file reads back with that change, every other setting as the
// original gave it, and rewriting it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace {

using Changes = std::vector<std::pair<std::string, std::string>>;

Changes change_of(std::uint8_t choice) {
  const std::string full_screen = (choice & 1) != 0 ? "yes" : "no";
  const std::string size = std::to_string(320 + (choice >> 1)) + "x" + std::to_string(240 + choice);
  switch (choice % 3) {
    case 0:
      return {{"fullscreen", full_screen}};
    case 1:
      return {{"size", size}};
    default:
      return {{"fullscreen", full_screen}, {"size", size}};
  }
}

settings::Settings read(std::string_view text, std::vector<std::string>& problems) {
  static const settings::Settings fallback = settings::defaults();  // parsed once: it costs
  settings::Settings settings = fallback;
  settings::apply_settings_file(text, "trench.conf", settings, problems);
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Changes changes = change_of(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> problems;
  const settings::Settings before = read(text, problems);
  for (const std::string& problem : problems) {
    fuzz::check(problem.starts_with("trench.conf line "), "a problem names its line");
    for (const char c : problem) {
      const auto byte = static_cast<unsigned char>(c);
      fuzz::check(byte >= 0x20 && byte != 0x7f, "a problem holds no control byte");
    }
  }

  const std::string rewritten = settings::rewritten_settings_file(text, changes);
  std::vector<std::string> ignored;
  const settings::Settings after = read(rewritten, ignored);
  // The bindings as they are (the rewrite sets none of them), the rest by their text.
  fuzz::check(after.bindings == before.bindings, "a rewrite keeps every binding");
  for (const settings::Setting& row : settings::setting_list) {
    if (!row.in_file || std::holds_alternative<settings::Binding>(row.kind)) continue;
    bool changed = false;
    for (const auto& [name, value] : changes) {
      if (row.name != name) continue;
      changed = true;
      fuzz::check(settings::value_text(row, after) == value, "a change reads back");
    }
    if (!changed) {
      fuzz::check(settings::value_text(row, after) == settings::value_text(row, before),
                  "a rewrite keeps every other setting");
    }
  }
  fuzz::check(settings::rewritten_settings_file(rewritten, changes) == rewritten,
              "a second rewrite changes nothing");
  return 0;
}
