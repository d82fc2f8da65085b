// The player's folders from the XDG variables, the share folder beside the program, and
// the seeding of the game's folder, which never overwrites a file the player has.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/game_files.h"
#include "settings/folders.h"
#include "temp_dir.h"

namespace settings {
namespace {

Environment environment_of(const std::map<std::string, std::string>& variables) {
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(Folders, TheXdgVariablesWhenAbsoluteElseTheHomeFolder) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::string config, data;
  };
  const Case cases[] = {
      {{{"HOME", "/home/p"}}, "/home/p/.config/trench/trench.conf", "/home/p/.local/share/trench"},
      {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}},
       "/c/trench/trench.conf",
       "/d/trench"},
      // A relative XDG folder is not valid and is ignored.
      {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "c"}, {"XDG_DATA_HOME", ""}},
       "/home/p/.config/trench/trench.conf",
       "/home/p/.local/share/trench"},
  };
  for (const Case& c : cases) {
    const Environment environment = environment_of(c.variables);
    EXPECT_EQ(settings_file_path(environment), c.config);
    EXPECT_EQ(data_folder(Settings{}, environment), c.data);
  }
  Settings given;
  given.data_dir = "/games/mine";
  EXPECT_EQ(data_folder(given, environment_of({{"HOME", "/home/p"}})), "/games/mine");
}

TEST(Folders, TheShareFolderIsBesideTheProgramInstalledOrInTheBuildFolder) {
  TempDir root;
  std::filesystem::create_directories(root.path / "usr/bin");
  std::filesystem::create_directories(root.path / "usr/share/trench");
  EXPECT_EQ(share_folder(root.path / "usr/bin/trench"), root.path / "usr/share/trench");
  EXPECT_EQ(share_folder(root.path / "build/trench"), root.path / "build/share/trench");
}

TEST(Folders, SeedingCopiesOnlyWhatIsMissingAndMakesTheFolder) {
  TempDir root;
  std::filesystem::create_directories(root.path / "share");
  std::ofstream(root.path / "share/ql.pic") << "default picture";
  std::ofstream(root.path / "share/scores.txt") << "default scores";
  const std::filesystem::path data = root.path / "player/trench";
  EXPECT_TRUE(seed_data_folder(root.path / "share", data, app::game_files).empty());
  EXPECT_EQ(TempDir::read(data / "ql.pic"), "default picture");
  std::ofstream(data / "ql.pic") << "my own picture";
  std::filesystem::remove(data / "scores.txt");
  EXPECT_TRUE(seed_data_folder(root.path / "share", data, app::game_files).empty());
  EXPECT_EQ(TempDir::read(data / "ql.pic"), "my own picture");
  EXPECT_EQ(TempDir::read(data / "scores.txt"), "default scores");
  // A default missing from the share folder is no problem here: the game reports it
  // with its own message when it reads the file.
  std::filesystem::remove(data / "scores.txt");
  std::filesystem::remove(root.path / "share/scores.txt");
  EXPECT_TRUE(seed_data_folder(root.path / "share", data, app::game_files).empty());
  EXPECT_FALSE(std::filesystem::exists(data / "scores.txt"));
}

TEST(Folders, AFolderThatCannotBeMadeIsOneProblem) {
  TempDir root;
  std::ofstream(root.path / "file") << "in the way";
  EXPECT_EQ(seed_data_folder(root.path, root.path / "file/trench", app::game_files).size(), 1u);
}

}  // namespace
}  // namespace settings
