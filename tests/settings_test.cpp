// The settings of a run: the defaults of the list, overridden by the environment, with
// every bad value reported once and the value before it kept.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/sdl/scale_modes.h"
#include "settings/read_settings.h"

namespace settings {
namespace {

Reading read_from(const std::map<std::string, std::string>& variables) {
  return read_settings([&variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  });
}

TEST(Settings, AnEmptyEnvironmentGivesTheDefaults) {
  const Reading reading = read_from({});
  EXPECT_TRUE(reading.problems.empty());
  EXPECT_EQ(reading.settings.frames_per_s, 30);
  EXPECT_EQ(reading.settings.scale, "sharp");
  EXPECT_EQ(reading.settings.record, "");
  EXPECT_EQ(reading.settings.frame_log, "");
}

TEST(Settings, EveryRowHasANameAHelpTextAndADefaultItAccepts) {
  const Settings fallback = defaults();
  for (const Setting& row : setting_list) {
    EXPECT_FALSE(row.name.empty());
    EXPECT_FALSE(row.help.empty()) << row.name;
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
    const Reading reading = read_from({{c.variable, c.value}});
    const Setting* row = nullptr;
    for (const Setting& candidate : setting_list) {
      if (candidate.environment == c.variable) row = &candidate;
    }
    ASSERT_NE(row, nullptr) << c.variable;
    const std::string shown = std::string(c.variable) + "=\"" + c.value + "\"";
    EXPECT_EQ(value_text(*row, reading.settings), c.expected) << shown;
    EXPECT_EQ(reading.problems.size(), c.accepted ? 0u : 1u) << shown;
  }
}

TEST(Settings, AProblemNamesTheVariableTheValuesAllowedAndTheValueKept) {
  const Reading reading =
      read_from({{"TRENCH_FPS", "fast"}, {"TRENCH_SCALE", "blurry"}, {"TRENCH_RECORD", "k.tape"}});
  const std::vector<std::string> expected = {
      "TRENCH_FPS must be a whole number from 0 to 1000, not \"fast\"; using 30",
      "TRENCH_SCALE must be one of sharp, pixel, smooth, not \"blurry\"; using sharp",
  };
  EXPECT_EQ(reading.problems, expected);
  EXPECT_EQ(reading.settings.record, "k.tape");  // the good ones are taken all the same
}

TEST(Settings, TheScaleSettingChoosesARowOfTheScalingTable) {
  EXPECT_EQ(platform::sdl::scale_mode_named(read_from({}).settings.scale).name, "sharp");
  const Reading smooth = read_from({{"TRENCH_SCALE", "smooth"}});
  EXPECT_EQ(platform::sdl::scale_mode_named(smooth.settings.scale).name, "smooth");
}

}  // namespace
}  // namespace settings
