#include "devices/line_entry.h"

namespace devices {

LineEditor::Effect LineEditor::apply(std::string_view) { return Effect::enter; }
std::optional<std::string> parse_text_item(std::string_view line) { return std::string(line); }
std::string LineEntry::input_line(std::string_view) { return {}; }

}  // namespace devices
