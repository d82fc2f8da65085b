/*
 * Picks the folder a replay reads from and words the choice for the player. replay_folder takes
 * the current folder if even one game file is there; missing_files_line looks again, in the chosen
 * folder, and names what is absent.
 */
#include "runner/replay_folder.h"

#include <system_error>
#include <vector>

namespace runner {
namespace {

bool present(const std::filesystem::path& path) {
  std::error_code error;
  // Looks at a link itself, so a dangling one counts as present. A look-up that fails for another
  // reason, such as denied access, does not give not_found and counts as present too.
  return std::filesystem::symlink_status(path, error).type() !=
         std::filesystem::file_type::not_found;
}

// "ql.pic and scores.txt" (or "ql.pic or scores.txt")
std::string names_of(std::span<const std::string_view> names, std::string_view last = " and ") {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names give "a, b and c"; the last separator comes only before the final name, so a
    // single name stands alone.
    if (i > 0) text += i + 1 == names.size() ? std::string(last) : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

ReplayFolder replay_folder(const std::filesystem::path& here, const std::filesystem::path& share,
                           std::span<const std::string_view> game_files) {
  std::vector<std::string_view> found;
  for (const std::string_view name : game_files) {
    if (present(here / name)) found.push_back(name);
  }
  // Only those that are there: a missing one is named, with the folder, if the game looks
  // for it.
  if (!found.empty()) return {here, false, names_of(found) + " from the current folder"};
  return {share, true,
          "no " + names_of(game_files, " or ") + " in the current folder, " + here.string() +
              ": playing on the installed defaults of " + share.string()};
}

std::string missing_files_line(const ReplayFolder& from,
                               std::span<const std::string_view> game_files) {
  std::vector<std::string_view> missing;
  for (const std::string_view name : game_files) {
    if (!present(from.folder / name)) missing.push_back(name);
  }
  if (missing.empty()) return {};
  return "no " + names_of(missing, " or ") + " in " +
         (from.defaults ? "" : std::string("the current folder, ")) + from.folder.string();
}

}  // namespace runner
