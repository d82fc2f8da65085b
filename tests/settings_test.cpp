// The settings of a run: the defaults of the list, then the settings file, the
// environment and the command line, each bad value of the file or the environment
// reported once with the value before it kept, and a bad command line refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/picture/scale_modes.h"
#include "settings/read_settings.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace settings {
namespace {

// The player's settings folder as each system names it from the variables below.
#ifdef _WIN32
constexpr std::string_view settings_folder = "C:\\Users\\pilot\\AppData\\Roaming\\trench\\";
#else
// The folder follows from the HOME value in World: with no XDG_CONFIG_HOME set, the file is looked
// for in .config below it. Change one and the other must change too, or the path check in
// read_from fails.
constexpr std::string_view settings_folder = "/home/pilot/.config/trench/";
#endif

// What a run can see of its surroundings. HOME and APPDATA are both filled in so that the same
// tests find the settings folder on either system. A test that assigns a whole new map has to give
// them again.
struct World {
  std::map<std::string, std::string> variables = {
      {"HOME", "/home/pilot"}, {"APPDATA", "C:\\Users\\pilot\\AppData\\Roaming"}};
  std::optional<std::string> file;  // the settings file's text; none: no file
};

// Runs read_settings on a made-up environment and file, so no test here depends on the real ones.
// Both callbacks hold world by reference, so with a temporary such as read_from({}) they are good
// only until that statement ends.
Reading read_from(const World& world, const std::vector<std::string_view>& args = {},
                  Program program = Program::game) {
  return read_settings(
      [&world](const char* name) -> const char* {
        // An unset variable gives a null pointer and a variable set to nothing gives an empty
        // string. The tests need the two kept apart: TRENCH_FPS set to "" is a reported problem,
        // while TRENCH_FPS unset is none.
        const auto found = world.variables.find(name);
        return found == world.variables.end() ? nullptr : found->second.c_str();
      },
      [&world, program](const std::filesystem::path& path) -> std::optional<std::string> {
        // The path is checked each time the file is asked for, so every test that reads the file
        // this way also tests its name. It has to be EXPECT: ASSERT returns without a value, which
        // a callback with a result can't do. The game and the replay share trench.conf.
        EXPECT_EQ(path, std::string(settings_folder) +
                            (program == Program::board ? "trench-board.conf" : "trench.conf"));
        return world.file;
      },
      args, program);
}

// The name must be one of the list's rows, as the pointer from setting_named is used without a
// check.
std::string value_of(const Reading& reading, std::string_view name) {
  return value_text(*setting_named(name), reading.settings);
}

TEST(Settings, NothingSetGivesTheDefaults) {
  const Reading reading = read_from({});
  EXPECT_TRUE(reading.problems.empty());
  EXPECT_EQ(reading.settings.frames_per_s, 30);
  EXPECT_EQ(reading.settings.scale, "sharp");
  EXPECT_FALSE(reading.settings.full_screen);
  // A default-made WindowSize is the value that problem messages show as "auto".
  EXPECT_EQ(reading.settings.window_size, WindowSize{});
  EXPECT_EQ(reading.settings.record, "");
  EXPECT_EQ(reading.settings.data_dir, "");
  EXPECT_EQ(reading.settings.repeat_delay_ms, 250);
  EXPECT_EQ(reading.settings.repeat_per_s, 30);
}

// The default goes out through value_text and back in through set_from_text, so a row whose two
// directions disagree is found here. That matters because a new settings file shows the defaults
// as text for the player to uncomment.
TEST(Settings, EveryRowHasANameAHelpTextAndADefaultItAccepts) {
  const Settings fallback = defaults();
  for (const Setting& row : setting_list) {
    EXPECT_FALSE(row.name.empty());
    EXPECT_FALSE(row.help.empty()) << row.name;
    // A fresh copy for each row, so that one row's result can't hide or cause a failure in the
    // next.
    Settings copy = fallback;
    EXPECT_TRUE(set_from_text(row, value_text(row, fallback), copy)) << row.name;
  }
}

TEST(Settings, EnvironmentValuesAreTakenOrReportedOnce) {
  struct Case {
    const char* variable;
    const char* value;
    std::string expected;  // the setting's value afterwards, as text
    bool accepted;
  };
  // The range of fps includes both ends: 0 and 1000 are taken, -1 and 1001 are not. The whole text
  // has to be the number, so " 30" and "30x" fail, and 99999999999, too large for 32 bits, must be
  // refused and not wrapped round. A refused value leaves the default, 30 or sharp.
  const Case cases[] = {
      {"TRENCH_FPS", "60", "60", true},
      {"TRENCH_FPS", "0", "0", true},
      {"TRENCH_FPS", "1000", "1000", true},
      {"TRENCH_FPS", "", "30", false},
      {"TRENCH_FPS", "abc", "30", false},
      {"TRENCH_FPS", "-1", "30", false},
      {"TRENCH_FPS", "30x", "30", false},
      {"TRENCH_FPS", "1001", "30", false},
      {"TRENCH_FPS", " 30", "30", false},
      {"TRENCH_FPS", "29.97", "30", false},
      {"TRENCH_FPS", "99999999999", "30", false},
      {"TRENCH_SCALE", "smooth", "smooth", true},
      {"TRENCH_SCALE", "sharp", "sharp", true},
      {"TRENCH_SCALE", "pixel", "pixel", true},
      {"TRENCH_SCALE", "Smooth", "sharp", false},
      {"TRENCH_SCALE", "", "sharp", false},
      {"TRENCH_RECORD", "game.tape", "game.tape", true},
      {"TRENCH_RECORD", "", "", true},  // empty: no recording
      {"TRENCH_FRAME_LOG", "/tmp/frames.log", "/tmp/frames.log", true},
  };
  for (const Case& c : cases) {
    World world;
    world.variables[c.variable] = c.value;
    const Reading reading = read_from(world);
    const Setting* row = nullptr;
    for (const Setting& candidate : setting_list) {
      if (candidate.environment == c.variable) row = &candidate;
    }
    // ASSERT, since the row is dereferenced just below. A variable misspelt in the table stops
    // here with its name.
    ASSERT_NE(row, nullptr) << c.variable;
    const std::string shown = std::string(c.variable) + "=\"" + c.value + "\"";
    EXPECT_EQ(value_text(*row, reading.settings), c.expected) << shown;
    EXPECT_EQ(reading.problems.size(), c.accepted ? 0u : 1u) << shown;
  }
}

TEST(Settings, AProblemNamesWhereTheValuesAllowedAndTheValueKept) {
  World world;
  // This replaces the whole map, so the two home variables are listed again to keep the settings
  // path as expected.
  world.variables = {{"HOME", "/home/pilot"},
                     {"APPDATA", "C:\\Users\\pilot\\AppData\\Roaming"},
                     {"TRENCH_FPS", "fast"},
                     {"TRENCH_SCALE", "blurry"},
                     {"TRENCH_RECORD", "k.tape"}};
  world.file = "fps = 45\nsize = 800 x 600\nspeed = 9\njust words\n# fullscreen = maybe\n";
  const Reading reading = read_from(world);
  const std::string file = std::string(settings_folder) + "trench.conf";
  // Problems of the file come first, in line order, then those of the environment. The last one
  // says "using 45" and not "using 30": a bad variable falls back to what the file set, not to the
  // default.
  const std::vector<std::string> expected = {
      file +
          " line 2: size must be a size WxH from 320x240 to 16384x16384, not \"800 x 600\"; "
          "using auto",
      file + " line 3: no setting is called \"speed\"",
      file + " line 4: not a \"key = value\" line: \"just words\"",
      "TRENCH_SCALE must be one of sharp, pixel, smooth, not \"blurry\"; using sharp",
      "TRENCH_FPS must be a whole number from 0 to 1000, not \"fast\"; using 45",
  };
  EXPECT_EQ(reading.problems, expected);
  EXPECT_EQ(reading.settings.record, "k.tape");  // the good ones are taken all the same
}

// A window made smaller than the least by a window manager that ignores the least, or a
// size typed so, opens at the least on that side: no problem to report, no size lost.
TEST(Settings, ASizeBelowTheSmallestWindowIsRaisedToIt) {
  struct Case {
    const char* line;
    WindowSize expected;
  };
  // Each side is raised by itself: 1000x100 keeps its width and becomes 1000x240. A side of zero
  // is another matter, as 100x0 is refused in the command line test below.
  const Case cases[] = {
      {"100x80", {320, 240}},
      {"1000x100", {1000, 240}},
      {"200x700", {320, 700}},
      {"320x240", {320, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    World world;
    world.file = std::string("size = ") + c.line + "\n";
    const Reading from_file = read_from(world);
    EXPECT_EQ(from_file.settings.window_size, c.expected);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(from_file.problems.empty()) << from_file.problems.front();
    // The command line must raise the size in the same way; a UsageError thrown here would fail
    // the test.
    EXPECT_EQ(read_from({}, {"--size", c.line}).settings.window_size, c.expected);
  }
}

// Only fps is set in all three places: 20 in the file, 40 in the environment, 50 on the command
// line. Size is set in the file alone and has to come through both readings unchanged.
TEST(Settings, TheCommandLineBeatsTheEnvironmentWhichBeatsTheFile) {
  World world;
  world.file = "fps = 20\nscale = smooth\nfullscreen = yes\nsize = 800x600\n";
  world.variables["TRENCH_FPS"] = "40";
  const Reading from_file = read_from(world);
  EXPECT_EQ(value_of(from_file, "fps"), "40");
  EXPECT_EQ(value_of(from_file, "scale"), "smooth");
  EXPECT_EQ(value_of(from_file, "fullscreen"), "yes");
  EXPECT_EQ(value_of(from_file, "size"), "800x600");
  // Covers both ways to give a value, as the next argument and after an equals sign. --window is
  // the opposite of --fullscreen and sets the same row to no.
  const Reading given = read_from(world, {"--fps", "50", "--window", "--scale=sharp"});
  EXPECT_EQ(value_of(given, "fps"), "50");
  EXPECT_EQ(value_of(given, "scale"), "sharp");
  EXPECT_EQ(value_of(given, "fullscreen"), "no");
  EXPECT_EQ(value_of(given, "size"), "800x600");
  // The given flags are indexed by row and tell a choice made for this run from a value that came
  // from elsewhere. --window marks the fullscreen row although it sets it to no.
  EXPECT_TRUE(given.command_line.given[row_index(*setting_named("fullscreen"))]);
  EXPECT_FALSE(given.command_line.given[row_index(*setting_named("size"))]);
  // from_file keeps the file's own layer, so neither the 40 nor the 50 shows in it.
  EXPECT_EQ(given.from_file.frames_per_s, 20);  // what the next run starts from
}

TEST(Settings, CommandLines) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;  // empty: taken
  };
  const Case cases[] = {
      {{"--fullscreen", "--size", "1024x768", "--record", "a.tape", "--data-dir=/tmp/d"}, ""},
      {{"--help"}, ""},
      {{"--version", "--fps", "12"}, ""},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--fps"}, "--fps needs a value (N)"},
      {{"--fps", "fast"}, "--fps must be a whole number from 0 to 1000, not \"fast\""},
      {{"--size", "100x0"}, "--size must be a size WxH from 320x240 to 16384x16384, not \"100x0\""},
      {{"--window=yes"}, "--window takes no value"},
      {{"--help=me"}, "--help takes no value"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string_view arg : c.args) joined += std::string(arg) + " ";
    try {
      read_from({}, c.args);
      // Reached only when nothing was thrown, so a case that expects an error fails here. The
      // catch below covers the reverse, an error where none was expected, because it compares with
      // the empty text.
      EXPECT_EQ(c.error, "") << joined;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), c.error) << joined;
    }
  }
  // After "--" everything is an operand, so the last "--fps" is neither read as an option nor
  // reported as lacking its value.
  const Reading reading = read_from({}, {"--size", "1024x768", "--", "--fps"});
  EXPECT_EQ(reading.settings.window_size, (WindowSize{1024, 768}));
  EXPECT_EQ(reading.command_line.operands, std::vector<std::string>{"--fps"});
  EXPECT_EQ(read_from({}, {"--version", "--help"}).command_line.action,
            CommandLine::Action::version);  // the first one asked
}

TEST(Settings, TheReplayTakesTheWindowsSettingsButNotTheGamesFiles) {
  // The same tape name is an operand here, while --record, which the game accepts, is a usage
  // error for the replay. The help has to agree with the parser, hence the two searches below.
  EXPECT_NO_THROW(read_from({}, {"--scale", "smooth", "tape.txt"}, Program::replay));
  EXPECT_THROW(read_from({}, {"--record", "x.tape"}, Program::replay), UsageError);
  EXPECT_THROW(read_from({}, {"--data-dir", "d"}, Program::replay), UsageError);
  EXPECT_EQ(help_text(Program::replay).find("--record FILE"), std::string::npos);
  EXPECT_NE(help_text(Program::game).find("--record FILE"), std::string::npos);
}

TEST(Settings, TheHelpHasEveryOptionAndVariable) {
  for (const Program program : {Program::game, Program::board}) {
    const std::string help = help_text(program);
    for (const Setting& row : setting_list) {
      if (!belongs_to(row, program)) continue;
      EXPECT_NE(help.find("--" + std::string(row.name)), std::string::npos) << row.name;
      // Searching for an empty name would succeed in any text, so rows without a variable are left
      // out.
      if (!row.environment.empty()) {
        EXPECT_NE(help.find(row.environment), std::string::npos) << row.name;
      }
    }
  }
  const std::string help = help_text(Program::game);
  EXPECT_NE(help.find("--fullscreen, --window"), std::string::npos);
  EXPECT_NE(help.find("--fps N"), std::string::npos);
  EXPECT_TRUE(help.starts_with("Usage: trench [OPTION]...\n"));
}

// The board's options and its settings file are its own: the game takes none of them,
// the board none of the game's, and the two data folders are told apart by program.
TEST(Settings, TheBoardAndTheGameKeepTheirOwnRows) {
  EXPECT_THROW(read_from({}, {"--listen", "127.0.0.1:1"}), UsageError);
  EXPECT_THROW(read_from({}, {"--fps", "30"}, Program::board), UsageError);
  World world;
  world.file = "listen = 127.0.0.1:5\nworkers = 2\n";
  const Reading board = read_from(world, {"--listen=[::1]:9", "--data-dir", "/b"}, Program::board);
  EXPECT_EQ(board.settings.board_listen, "[::1]:9");
  EXPECT_EQ(board.settings.board_workers, 2);
  EXPECT_EQ(board.settings.board_data_dir, "/b");
  // For the board, --data-dir fills a field of its own and must leave the game's untouched.
  EXPECT_TRUE(board.settings.data_dir.empty());
  EXPECT_TRUE(board.problems.empty());
  const Environment data_home = [](const char* name) -> const char* {
    return std::string_view(name) == "XDG_DATA_HOME" ? "/data" : nullptr;
  };
  EXPECT_EQ(board_folder(defaults(), data_home), "/data/trench-board");
  std::vector<std::string> problems;
  Settings from_file = defaults();
  // The foreign fps line comes first to show that a refused line doesn't stop the reading: workers
  // on the next line still becomes 3.
  apply_settings_file("fps = 10\nworkers = 3\n", "f", from_file, problems, Program::board);
  EXPECT_EQ(from_file.board_workers, 3);
  EXPECT_EQ(problems.size(), 1u);  // fps is the game's
}

TEST(Settings, TheScaleSettingChoosesARowOfTheScalingTable) {
  // Goes through the table's own lookup, so a scale name that the setting accepts but the table
  // spells otherwise would show up here.
  EXPECT_EQ(platform::scale_mode_named(read_from({}).settings.scale).name, "sharp");
  World world;
  world.variables["TRENCH_SCALE"] = "smooth";
  EXPECT_EQ(platform::scale_mode_named(read_from(world).settings.scale).name, "smooth");
}

TEST(SettingsFile, ARewriteChangesOnlyTheLinesOfTheSettingsItSets) {
  const std::string file =
      "# my settings\n"
      "fps = 60\n"
      "\n"
      "  fullscreen=no   # hand-written\n"
      "scale = smooth\n";
  // A line that is set is replaced whole where it stands, so its indent and the comment after it
  // go. A setting with no line yet is added at the end.
  EXPECT_EQ(rewritten_settings_file(file, {{"fullscreen", "yes"}, {"size", "1000x700"}}),
            "# my settings\n"
            "fps = 60\n"
            "\n"
            "fullscreen = yes\n"
            "scale = smooth\n"
            "size = 1000x700\n");
  // A last line without a line break stays without one when replaced, but gets one when another
  // line follows it, or the two would run together.
  EXPECT_EQ(rewritten_settings_file("fps = 60", {{"fps", "30"}}), "fps = 30");
  EXPECT_EQ(rewritten_settings_file("fps = 60", {{"size", "400x300"}}),
            "fps = 60\nsize = 400x300\n");
}

TEST(SettingsFile, ANewFileSaysWhatEachSettingIsAndReadsBackAsWritten) {
  // Empty text counts as a new file: it gets a heading and the defaults as comment lines, which
  // have no effect until uncommented, then the values given.
  const std::string text = rewritten_settings_file("", {{"size", "1000x700"}});
  EXPECT_TRUE(text.starts_with("# trench settings"));
  EXPECT_NE(text.find("# fps = 30\n"), std::string::npos);
  EXPECT_EQ(text.find("record"), std::string::npos);  // not a setting of the file
  EXPECT_TRUE(text.ends_with("\nsize = 1000x700\n"));
  Settings settings = defaults();
  std::vector<std::string> problems;
  apply_settings_file(text, "trench.conf", settings, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(settings.window_size, (WindowSize{1000, 700}));
}

// A setting given apart from a file (the page's address): one line's worth, never two.
TEST(SettingsFile, ASettingGivenAloneIsReadAsItsLineAndNeverHoldsALineBreak) {
  struct Case {
    const char* name;
    const char* value;
    const char* problem;  // "" when accepted
  };
  const Case cases[] = {
      {"fps", "60", ""},
      {"fps", "sixty", "the address: fps must be "},
      {"warp", "9", "the address: no setting is called \"warp\""},
      {"fps", "60\nfullscreen = yes", "the address: a setting holds no line break; ignored"},
      {"fps", "60\r", "the address: a setting holds no line break; ignored"},
      {"fps\nfullscreen", "yes", "the address: a setting holds no line break; ignored"},
  };
  // An accepted case has to be one that sets fps to 60, as that is what the loop checks for all of
  // them.
  for (const Case& c : cases) {
    Settings settings = defaults();
    const Settings before = settings;
    std::vector<std::string> problems;
    apply_setting(c.name, c.value, "the address", settings, problems);
    const std::string shown = std::string(c.name) + "=" + c.value;
    if (*c.problem == '\0') {
      EXPECT_TRUE(problems.empty()) << shown;
      EXPECT_EQ(settings.frames_per_s, 60) << shown;
      continue;
    }
    // ASSERT guards the problems[0] below; a failure ends the test and skips the remaining cases.
    ASSERT_EQ(problems.size(), 1u) << shown;
    EXPECT_TRUE(problems[0].starts_with(c.problem)) << shown << ": " << problems[0];
    // Both fields are compared because "60\nfullscreen = yes", if taken as two lines, would change
    // both of them.
    EXPECT_EQ(settings.full_screen, before.full_screen) << shown;
    EXPECT_EQ(settings.frames_per_s, before.frames_per_s) << shown;
  }
}

}  // namespace
}  // namespace settings
