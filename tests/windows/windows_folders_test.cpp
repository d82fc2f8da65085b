// Windows's folders: settings in %APPDATA%\trench, the game's folder in %LOCALAPPDATA%\trench
// (the Known Folders when the variables say nothing usable), the defaults beside the
// program, and the help that names them so.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "settings/command_line.h"
#include "settings/folders.h"

namespace settings {
namespace {

Environment environment_of(const std::map<std::string, std::string>& variables) {
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(WindowsFolders, TheApplicationDataFoldersWhenAbsoluteElseTheKnownFolders) {
  const Environment given = environment_of(
      {{"APPDATA", "C:\\Users\\Zo\xc3\xab\\AppData\\Roaming"}, {"LOCALAPPDATA", "D:\\Local"}});
  EXPECT_EQ(settings_file_path(given),
            std::filesystem::path(L"C:\\Users\\Zo\u00eb\\AppData\\Roaming\\trench\\trench.conf"));
  EXPECT_EQ(data_folder(Settings{}, given), std::filesystem::path(L"D:\\Local\\trench"));
  // HOME and the XDG variables mean nothing here; a relative folder is not taken.
  const Environment other =
      environment_of({{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}, {"APPDATA", "relative"}});
  for (const std::filesystem::path& found :
       {settings_file_path(other), data_folder(Settings{}, other)}) {
    EXPECT_TRUE(found.is_absolute()) << found;
    EXPECT_EQ(found.string().find("home"), std::string::npos) << found;
  }
  EXPECT_EQ(settings_file_path(other).parent_path().parent_path().filename(), "Roaming");
  EXPECT_EQ(data_folder(Settings{}, other).parent_path().filename(), "Local");
}

TEST(WindowsFolders, TheDefaultsAreBesideTheProgram) {
  EXPECT_EQ(share_folder(L"C:\\Games\\trench\\trench.exe"),
            std::filesystem::path(L"C:\\Games\\trench"));
  EXPECT_EQ(executable_path().filename(), "trench_tests.exe");
}

TEST(WindowsFolders, TheHelpNamesTheFoldersAsWindowsWritesThem) {
  const std::string help = help_text(Program::game);
  EXPECT_NE(help.find("%APPDATA%\\trench\\trench.conf"), std::string::npos) << help;
  EXPECT_NE(help.find("%LOCALAPPDATA%\\trench"), std::string::npos) << help;
  EXPECT_EQ(help.find("XDG"), std::string::npos) << help;
}

}  // namespace
}  // namespace settings
