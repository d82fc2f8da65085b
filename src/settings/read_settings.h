// The settings of a run, read once: the defaults of the list of settings, overridden by
// the settings file, then the environment, then the command line. Every problem with
// the file or the environment is kept as one line for the program to report, and the
// value before it stays, so a run always starts; a bad command line stops it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/command_line.h"
#include "settings/folders.h"
#include "settings/settings.h"

namespace settings {

const char* real_environment(const char* name);

// A whole file's text; none when it cannot be read, and then why (nothing for a missing
// file, which is no problem).
struct FileText {
  FileText(std::optional<std::string> whole = std::nullopt) : text(std::move(whole)) {}
  std::optional<std::string> text;
  std::string problem;
};
using FileReader = std::function<FileText(const std::filesystem::path&)>;
constexpr std::size_t max_settings_file_bytes = 1 << 16;  // far more than a settings file holds
// A file larger than the cap is not read at all: a part of it could hold half a line.
FileText read_real_file(const std::filesystem::path& path);

struct Reading {
  Settings settings;
  Settings from_file;  // what the defaults and the settings file alone gave
  CommandLine command_line;
  std::filesystem::path settings_file;
  std::vector<std::string> problems;  // one line each, without the program's name
};

// Throws UsageError for a bad command line.
Reading read_settings(const Environment& environment, const FileReader& read_file,
                      std::span<const std::string_view> args, Program program);

// Writes each problem as "program: problem" on stderr.
void report_problems(std::string_view program, const std::vector<std::string>& problems);

}  // namespace settings
