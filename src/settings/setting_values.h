// A setting's value as text, both ways, for the settings file, the environment and the
// command line alike.
#pragma once

#include <string>
#include <string_view>

#include "settings/setting_list.h"
#include "settings/settings.h"

namespace settings {

Settings defaults();

// Sets the row's value from text; false (and nothing changed) when the text is not one
// of its values.
bool set_from_text(const Setting& row, std::string_view text, Settings& settings);
// The row's value as the text that sets it.
std::string value_text(const Setting& row, const Settings& settings);
// The values a row takes, as a phrase: "a whole number from 0 to 1000".
std::string values_allowed(const Setting& row);

// The row of that name among the program's; null when there is none.
const Setting* setting_named(std::string_view name, Program program = Program::game);
// Where the row stands in the list.
std::size_t row_index(const Setting& row);

}  // namespace settings
