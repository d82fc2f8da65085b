// The settings file on a real file system: read whole or not at all, rewritten under its
// lock, never through a link, and nothing left beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/native/native_file_store.h"
#include "settings/program_start.h"
#include "settings/read_settings.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"
#include "temp_dir.h"

namespace settings {
namespace {

namespace fs = std::filesystem;

// The place every rewrite in these tests is compared with: not full screen, 960 by 720. What
// differs from it is what gets written, so {true, {960, 720}} adds a fullscreen line and no size
// line.
constexpr WindowPlace opened{false, {960, 720}};

class SettingsFileSafety : public ::testing::Test {
 protected:
  // Makes the folder but no settings file, because the tests put different things at that path: a
  // text, a link, a folder, a FIFO.
  SettingsFileSafety() {
    fs::create_directories(tmp.path / "config/trench");
    reading.settings_file = tmp.path / "config/trench/trench.conf";
  }
  std::string conf() const { return TempDir::read(reading.settings_file); }
  void put_conf(const std::string& text) const { tmp.put("config/trench/trench.conf", text); }
  // Returns the problem as text, empty when the rewrite succeeded.
  std::string remember(const WindowPlace& now) {
    return remember_window(reading, opened, now, store);
  }

  TempDir tmp;
  Reading reading;
  platform::native::NativeFileStore store;
};

// 1,304 lines of 52 bytes: a settings file of 67,808 bytes, its last lines beyond the cap.
std::string large_settings_file() {
  // Each comment line is 47 bytes of text, four digits and the line break. Counting from 1000 to
  // 2302 keeps the digits at four, so the total is 1,303 times 52 plus 14, or 67,770 bytes. The
  // one real setting comes last, where a cut reading would lose it unnoticed.
  std::string text;
  for (int line = 0; line < 1'303; ++line) {
    text += "# a long comment that fills a line to 52 bytes " + std::to_string(1000 + line) + "\n";
  }
  return text + "scale = pixel\n";
}

TEST_F(SettingsFileSafety, AFileTooLargeToReadWholeIsNeitherCutNorRewritten) {
  const std::string large = large_settings_file();
  // If the cap were raised above this size, the rest would test an ordinary file, so the test
  // stops here instead.
  ASSERT_GT(large.size(), max_settings_file_bytes);
  put_conf(large);
  const FileText read = read_real_file(reading.settings_file);
  EXPECT_FALSE(read.text);
  EXPECT_NE(read.problem.find("too large"), std::string::npos) << read.problem;
  const std::string problem = remember({true, {960, 720}});
  EXPECT_NE(problem.find("too large"), std::string::npos) << problem;
  // The whole text is compared: a rewrite from a cut reading would have dropped the end of the
  // player's file.
  EXPECT_EQ(conf(), large);
}

TEST_F(SettingsFileSafety, WhatIsNoFileIsSaidAtTheStart) {
  const struct {
    const char* what;
    // Puts something other than a settings file at the path. An open of a FIFO that waits for a
    // writer would hang the test, and reading /dev/zero to its end would not finish.
    void (*make)(const fs::path&);
    const char* said;
  } cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"under a file",
       [](const fs::path& p) {
         // This removes the parent folder, which works because the loop has just emptied it. The
         // case stands last since the others need that folder.
         fs::remove(p.parent_path());
         std::ofstream(p.parent_path()) << "a file";
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away what the previous case made, a folder included. A link is removed itself, not its
    // target, and in the first round there is nothing to remove.
    fs::remove_all(reading.settings_file);
    c.make(reading.settings_file);
    const FileText read = read_real_file(reading.settings_file);
    EXPECT_FALSE(read.text);
    // A path that leads through a regular file has no wording to check, just the absence of a
    // text.
    if (c.said != nullptr) {
      EXPECT_NE(read.problem.find(c.said), std::string::npos) << read.problem;
    }
  }
}

TEST_F(SettingsFileSafety, ARewriteUnderTheLockRemovesWhatAKilledRewriteLeft) {
  put_conf("fps = 60\n");
  // Stands for the temporary file of a rewrite killed before it finished. No call below names it,
  // so the rewrite has to find it by itself.
  tmp.put("config/trench/.trench.conf.Kd93xQ", "fps = 60\nfullscreen = yes\n");
  EXPECT_EQ(remember({true, {960, 720}}), "");
  EXPECT_EQ(conf(), "fps = 60\nfullscreen = yes\n");
  EXPECT_FALSE(fs::exists(tmp.path / "config/trench/.trench.conf.Kd93xQ"));
}

TEST_F(SettingsFileSafety, ALinkIsNotRewrittenNorFollowed) {
  tmp.put("elsewhere.conf", "fps = 60\n");
  fs::create_symlink(tmp.path / "elsewhere.conf", reading.settings_file);
  EXPECT_NE(remember({true, {960, 720}}), "");
  // Renaming a new file over the path would have turned the link into a regular file, and writing
  // through it would have changed elsewhere.conf.
  EXPECT_TRUE(fs::is_symlink(reading.settings_file));
  EXPECT_EQ(tmp.get("elsewhere.conf"), "fps = 60\n");
  fs::remove(reading.settings_file);
  // Now the target does not exist: opening the path to create the file would make it outside the
  // settings folder.
  fs::create_symlink(tmp.path / "made-outside.conf", reading.settings_file);
  EXPECT_NE(remember({true, {960, 720}}), "");
  EXPECT_FALSE(fs::exists(tmp.path / "made-outside.conf"));
}

// Reads the settings file as the store does, then lets a hook run once.
class ReadHook final : public platform::FileStore {
 public:
  explicit ReadHook(std::function<void()> hook) : hook_(std::move(hook)) {}
  // The text is read before the hook runs, so the caller goes on with what the file held before
  // the hook. The exchange empties hook_ ahead of the call, so later reads run nothing.
  platform::FileRead read_file(std::string_view name, std::size_t limit) override {
    platform::FileRead read = real_.read_file(name, limit);
    if (hook_) std::exchange(hook_, nullptr)();
    return read;
  }
  // This and the calls below go straight to the real store, so locks and replacements act on the
  // file system.
  platform::FileResult check_replaceable(std::string_view n) override {
    return real_.check_replaceable(n);
  }
  platform::FileResult replace_file(std::string_view n, std::string_view b) override {
    return real_.replace_file(n, b);
  }
  platform::FileResult replace_own_file(std::string_view n, std::string_view b) override {
    return real_.replace_own_file(n, b);
  }
  platform::FileResult append_file(std::string_view n, std::string_view b) override {
    return real_.append_file(n, b);
  }
  bool same_file(std::string_view a, std::string_view b) override { return real_.same_file(a, b); }
  platform::FileLocking lock_file(std::string_view n, double t) override {
    return real_.lock_file(n, t);
  }
  platform::FileLocking lock_name(std::string_view n, double t) override {
    return real_.lock_name(n, t);
  }

 private:
  platform::native::NativeFileStore real_;
  std::function<void()> hook_;
};

// One game has read the file to rewrite its full screen line when another rewrites its
// size: the second waits for the first, and the file keeps both.
TEST_F(SettingsFileSafety, TwoGamesChangingTheirWindowsAtOnceKeepBothChanges) {
  put_conf("fps = 60\n");
  pid_t other = -1;
  int status = -1;
  ReadHook first([&] {
    other = ::fork();
    if (other == 0) {
      // A game of its own: without the first one's descriptors, whose lock it would share.
      for (int descriptor = 3; descriptor < 1024; ++descriptor) ::close(descriptor);
      platform::native::NativeFileStore own;
      ::_exit(remember_window(reading, opened, {false, {1000, 750}}, own).empty() ? 0 : 1);
    }
    // Room for the other game to finish its rewrite, had nothing held it up.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until && ::waitpid(other, &status, WNOHANG) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(remember_window(reading, opened, {true, {960, 720}}, first), "");
  if (status == -1) ::waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string both = conf();
  EXPECT_NE(both.find("fullscreen = yes\n"), std::string::npos) << both;
  EXPECT_NE(both.find("size = 1000x750\n"), std::string::npos) << both;
}

// The game's rewrite never waits on the frame's thread: with the lock held elsewhere it
// writes nothing and says to try again, and the next try writes the change.
TEST_F(SettingsFileSafety, ARewriteWhileTheLockIsHeldIsPutOffNotWaitedFor) {
  put_conf("fps = 60\n");
  platform::native::NativeFileStore other_game;
  {
    const platform::FileLocking held =
        other_game.lock_name(reading.settings_file.string(), settings_lock_timeout_s);
    ASSERT_TRUE(held.ok()) << held.reason;
    bool busy = false;
    EXPECT_EQ(remember_window(reading, opened, {true, {960, 720}}, store, &busy), "");
    EXPECT_TRUE(busy);
    EXPECT_EQ(conf(), "fps = 60\n");
  }
  bool busy = false;
  EXPECT_EQ(remember_window(reading, opened, {true, {960, 720}}, store, &busy), "");
  EXPECT_FALSE(busy);
  EXPECT_EQ(conf(), "fps = 60\nfullscreen = yes\n");
}

// A file just under the size the game reads back is not pushed over it by the rewrite.
TEST_F(SettingsFileSafety, ARewriteNeverMakesTheFileLargerThanTheGameReads) {
  const std::string line = "size = 960x720\n";
  const std::string full =
      line + std::string(max_settings_file_bytes - line.size() - 1, '#') + "\n";
  put_conf(full);  // 65,536 bytes: one more and the game would read none of it
  EXPECT_NE(remember({false, {1000, 750}}).find("larger than 65536 bytes"), std::string::npos);
  EXPECT_TRUE(conf() == full) << "rewritten, to " << conf().size() << " bytes";
}

TEST_F(SettingsFileSafety, AControlByteInALineIsShownNotCut) {
  Settings settings = defaults();
  std::vector<std::string> problems;
  // The length of 16 is needed: without it the string would end at the zero byte and read as a
  // valid "fps = 6".
  apply_settings_file(std::string("fps = 6\0 frames\n", 16), "trench.conf", settings, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("\"6\\x00 frames\"; using 30"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace settings
