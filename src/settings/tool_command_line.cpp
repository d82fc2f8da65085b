/*
 * Prints a tool's help, version or usage error and hands back the exit status, leaving the exit
 * itself to the caller.
 */
#include "settings/tool_command_line.h"

#include <cstdio>
#include <string>

#include "settings/command_line.h"

namespace settings {

std::optional<int> answer_help_or_version(std::span<const std::string_view> args,
                                          const ToolHelp& help) {
  for (const std::string_view arg : args) {
    // What follows "--" is no option, so a later --help is left to the tool.
    if (arg == "--") break;
    if (arg == "--help") {
      // A string_view need not end in a zero byte, so its length goes along as the precision,
      // which printf takes as an int.
      std::printf("%.*s%.*s", static_cast<int>(help.usage.size()), help.usage.data(),
                  static_cast<int>(help.details.size()), help.details.data());
      return 0;
    }
    if (arg == "--version") {
      std::fputs(version_text(help.program).c_str(), stdout);
      return 0;
    }
  }
  return std::nullopt;
}

int usage_error(const ToolHelp& help, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n%.*s", static_cast<int>(help.program.size()),
               help.program.data(), static_cast<int>(message.size()), message.data(),
               static_cast<int>(help.usage.size()), help.usage.data());
  return 2;
}

}  // namespace settings
