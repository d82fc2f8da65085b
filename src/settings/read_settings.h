// The settings of a run, read once: the defaults of the list of settings, overridden by
// the environment. Every problem is kept as one line for the program to report, and the
// value before it stays, so a run always starts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_list.h"
#include "settings/settings.h"

namespace settings {

// The value of an environment variable; null when it is unset.
using Environment = std::function<const char*(const char* name)>;
const char* real_environment(const char* name);

struct Reading {
  Settings settings;
  std::vector<std::string> problems;  // one line each, without the program's name
};

Settings defaults();

// Sets the row's value from text; false (and nothing changed) when the text is not one
// of its values.
bool set_from_text(const Setting& row, std::string_view text, Settings& settings);
// The row's value as the text that sets it.
std::string value_text(const Setting& row, const Settings& settings);
// The values a row takes, as a phrase: "a whole number from 0 to 1000".
std::string values_allowed(const Setting& row);

Reading read_settings(const Environment& environment);

// Writes each problem as "program: problem" on stderr.
void report_problems(std::string_view program, const std::vector<std::string>& problems);

}  // namespace settings
