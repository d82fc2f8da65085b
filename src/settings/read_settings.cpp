#include "settings/read_settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace settings {

namespace {

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};

bool parse_whole_number(std::string_view text, int min, int max, int& value) {
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed < min ||
      parsed > max) {
    return false;
  }
  value = parsed;
  return true;
}

std::string joined(std::span<const std::string_view> names) {
  std::string text;
  for (const std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

}  // namespace

const char* real_environment(const char* name) { return std::getenv(name); }

Settings defaults() {
  Settings settings;
  for (const Setting& row : setting_list) {
    std::visit(Overloaded{
                   [&](const WholeNumber& k) { settings.*k.field = k.fallback; },
                   [&](const Text& k) { settings.*k.field = k.fallback; },
                   [&](const Choice& k) { settings.*k.field = k.fallback; },
               },
               row.kind);
  }
  return settings;
}

bool set_from_text(const Setting& row, std::string_view text, Settings& settings) {
  return std::visit(
      Overloaded{
          [&](const WholeNumber& k) {
            return parse_whole_number(text, k.min, k.max, settings.*k.field);
          },
          [&](const Text& k) {
            settings.*k.field = text;
            return true;
          },
          [&](const Choice& k) {
            for (const std::string_view name : k.names) {
              if (name == text) {
                settings.*k.field = name;
                return true;
              }
            }
            return false;
          },
      },
      row.kind);
}

std::string value_text(const Setting& row, const Settings& settings) {
  return std::visit(Overloaded{
                        [&](const WholeNumber& k) { return std::to_string(settings.*k.field); },
                        [&](const Text& k) { return settings.*k.field; },
                        [&](const Choice& k) { return settings.*k.field; },
                    },
                    row.kind);
}

std::string values_allowed(const Setting& row) {
  return std::visit(Overloaded{
                        [](const WholeNumber& k) {
                          return "a whole number from " + std::to_string(k.min) + " to " +
                                 std::to_string(k.max);
                        },
                        [](const Text&) { return std::string("any text"); },
                        [](const Choice& k) { return "one of " + joined(k.names); },
                    },
                    row.kind);
}

Reading read_settings(const Environment& environment) {
  Reading reading{defaults(), {}};
  for (const Setting& row : setting_list) {
    if (row.environment.empty()) continue;
    const char* value = environment(std::string(row.environment).c_str());
    if (value == nullptr || set_from_text(row, value, reading.settings)) continue;
    reading.problems.push_back(std::string(row.environment) + " must be " + values_allowed(row) +
                               ", not \"" + value + "\"; using " +
                               value_text(row, reading.settings));
  }
  return reading;
}

void report_problems(std::string_view program, const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                 problem.c_str());
  }
  std::fflush(stderr);
}

}  // namespace settings
