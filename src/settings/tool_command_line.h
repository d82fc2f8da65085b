// The command line of the tools, GNU style: --help and --version answered the same way
// everywhere, and a bad command line reported in one line with the usage, status 2.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace settings {

struct ToolHelp {
  std::string_view program;
  std::string_view usage;    // "Usage: trench-picture to-pic IN.png OUT.pic\n..."
  std::string_view details;  // what the tool does and its options, after the usage
};

// --help (usage and details on stdout) or --version: the exit status, 0; otherwise none.
std::optional<int> answer_help_or_version(std::span<const std::string_view> args,
                                          const ToolHelp& help);
// "program: message" and the usage on stderr; returns 2.
int usage_error(const ToolHelp& help, std::string_view message);

}  // namespace settings
