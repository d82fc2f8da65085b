/*
 * Checks the high-score table at three levels: placing a new score in it, reading and writing the
 * score file, and showing it on the screen. The file tests run in a fresh directory and go through
 * the devices' file layer, closing all files before they compare the bytes on disk. The screen
 * tests feed a key tape to a headless platform; those for the whole high-score screen also replace
 * the disk with a memory store, which lets them watch the lock and the commit.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/devices.h"
#include "devices/errors.h"
#include "front/high_scores.h"
#include "front_work_dir.h"
#include "memory_file_store.h"
#include "platform/headless/headless_platform.h"
#include "platform/tapes/tape.h"

namespace {

using front::enter_score;
using front::HighScoreTable;

// Slots are numbered from 1, so the first pair given becomes slot 1, the one a new score may
// replace.
HighScoreTable table_of(std::initializer_list<std::pair<float, const char*>> entries) {
  HighScoreTable table;
  int j = 1;
  for (const auto& [value, name] : entries) table.slot(j++) = {value, name};
  return table;
}

struct EnterCase {
  const char* what;
  HighScoreTable before;
  float score;
  HighScoreTable after;
};

// A score above slot 1 takes that slot, then one pass upward swaps neighbours that stand in the
// wrong order. With 45, the unsorted 40 30 20 10 50 becomes 45 30 20 10 50 and ends as 30 20 10 45
// 50. The pass also runs when the score is too low, and equal neighbours are not swapped, so P
// with 30 stops below C with 30.
TEST(EnterScore, ReplacesSlotOneAndMakesOnePass) {
  const HighScoreTable unsorted = table_of({{40, "A"}, {30, "B"}, {20, "C"}, {10, "D"}, {50, "E"}});
  const HighScoreTable sorted = table_of({{10, "A"}, {20, "B"}, {30, "C"}, {40, "D"}, {50, "E"}});
  const EnterCase cases[] = {
      {"unsorted file, score too low: one pass only", unsorted, 5,
       table_of({{30, "B"}, {20, "C"}, {10, "D"}, {40, "A"}, {50, "E"}})},
      {"unsorted file: slot 1 is dropped though a lower value stands elsewhere", unsorted, 45,
       table_of({{30, "B"}, {20, "C"}, {10, "D"}, {45, "P"}, {50, "E"}})},
      {"equal to slot 1: not entered", sorted, 10, sorted},
      {"lower than every entry: unchanged", sorted, 5, sorted},
      {"equal to slot 3: ends below the older entry", sorted, 30,
       table_of({{20, "B"}, {30, "P"}, {30, "C"}, {40, "D"}, {50, "E"}})},
      {"best of all: carried to the top", sorted, 60,
       table_of({{20, "B"}, {30, "C"}, {40, "D"}, {50, "E"}, {60, "P"}})},
      {"just above slot 1: stays there", sorted, 11,
       table_of({{11, "P"}, {20, "B"}, {30, "C"}, {40, "D"}, {50, "E"}})},
  };
  for (const EnterCase& c : cases) {
    EXPECT_EQ(enter_score(c.before, c.score, "P"), c.after) << c.what;
  }
}

class ScoreFile : public FrontWorkDir {
 protected:
  // The devices are built on the platform, so it must be declared before them; it is then also
  // destroyed after them.
  platform::headless::HeadlessPlatform platform;
  devices::Devices d{platform};

  // Gives the error of a failed load, or nothing when it succeeds. The assignment happens only
  // after the load returns, so a failure leaves the caller's table as it was.
  std::optional<devices::Error> load_error(HighScoreTable& table) {
    try {
      table = front::load_high_scores(d);
      return std::nullopt;
    } catch (const devices::Failure& failure) {
      return failure.error;
    }
  }
};

// A table of five entries, slot 1 first, and the exact bytes the score file holds for it.
const HighScoreTable example_table =
    table_of({{12, "AL"}, {40, "BO"}, {40, "CY"}, {100, ""}, {2345, "DEE"}});
constexpr char example_bytes[] =
    " 12 \r\nAL\r\n 40 \r\nBO\r\n 40 \r\nCY\r\n 100 \r\n\r\n 2345 \r\nDEE\r\n";

// The file already has contents here, so the exact match also shows that a save replaces them and
// does not append.
TEST_F(ScoreFile, WritesTheExactBytesOnceClosed) {
  write_file("scores.txt", "old contents");
  front::save_high_scores(d, example_table);
  d.files.close_all_files();
  EXPECT_EQ(read_file("scores.txt"), example_bytes);
}

TEST_F(ScoreFile, NameWithACommaIsQuotedAndReadsBackExactly) {
  const HighScoreTable table =
      table_of({{1, "Smith, J"}, {2, "B"}, {3, "C,"}, {4, ",D"}, {5, "E"}});
  front::save_high_scores(d, table);
  d.files.close_all_files();
  // The first pair takes 17 bytes: 5 for the value line with its spaces and CR LF, 12 for the
  // quoted name with its own. Without the quotes the comma would split the name into two fields.
  EXPECT_EQ(read_file("scores.txt").substr(0, 17), " 1 \r\n\"Smith, J\"\r\n");
  HighScoreTable read_back;
  ASSERT_EQ(load_error(read_back), std::nullopt);
  EXPECT_EQ(read_back, table);
}

// An empty error means that the load must succeed and give the table; with an error set, the table
// is not compared.
struct ReadCase {
  const char* what;
  const char* bytes;
  std::optional<devices::Error> error;
  HighScoreTable table;
};

// A load takes ten fields, value and name in turn, for the five slots. The case with four pairs
// offers only eight and so runs past the end, while an eleventh field is left unread.
TEST_F(ScoreFile, ReadsTheFormsItAccepts) {
  const ReadCase cases[] = {
      {"the written form", example_bytes, {}, example_table},
      {"value and name on one line, by comma or by spaces",
       " 12 ,AL\r\n40 BO\r\n40,CY\r\n100 ,\r\n2345   DEE\r\n",
       {},
       example_table},
      {"blank lines read as 0 and the empty name",
       "\r\n\r\n 40 \r\nBO\r\n 40 \r\nCY\r\n 100 \r\n\r\n 2345 \r\nDEE\r\n",
       {},
       table_of({{0, ""}, {40, "BO"}, {40, "CY"}, {100, ""}, {2345, "DEE"}})},
      {"letters in a value line read as 0; spaces around a name are lost",
       "abc\r\n  AL  \r\n 40 \r\nBO\r\n 40 \r\nCY\r\n 100 \r\n\r\n 2345 \r\nDEE\r\n",
       {},
       table_of({{0, "AL"}, {40, "BO"}, {40, "CY"}, {100, ""}, {2345, "DEE"}})},
      {"fields after the tenth are ignored",
       " 12 \r\nAL\r\n 40 \r\nBO\r\n 40 \r\nCY\r\n 100 \r\n\r\n 2345 \r\nDEE\r\n 7 \r\nX\r\n",
       {},
       example_table},
      {"four pairs only",
       " 12 \r\nAL\r\n 40 \r\nBO\r\n 40 \r\nCY\r\n 100 \r\n\r\n",
       devices::Error::input_past_end_of_file,
       {}},
      {"LF alone ends no name",
       " 12 \nAL\n 40 \nBO\n 40 \nCY\n 100 \n\n 2345 \nDEE\n",
       devices::Error::input_past_end_of_file,
       {}},
      {"an empty file", "", devices::Error::input_past_end_of_file, {}},
      {"a value beyond single precision", " 1E+39 \r\nAL\r\n", devices::Error::overflow, {}},
  };
  for (const ReadCase& c : cases) {
    write_file("scores.txt", c.bytes);
    HighScoreTable table;
    EXPECT_EQ(load_error(table), c.error) << c.what;
    if (!c.error) {
      EXPECT_EQ(table, c.table) << c.what;
    }
    // The next case writes the same file name, so whatever this load left open is closed first.
    d.files.close_all_files();
    // A failed read leaves the file as it was.
    EXPECT_EQ(read_file("scores.txt"), c.bytes) << c.what;
  }
}

TEST_F(ScoreFile, MissingFileIsNotFoundAndNotCreated) {
  HighScoreTable table;
  EXPECT_EQ(load_error(table), devices::Error::file_not_found);
  EXPECT_FALSE(std::filesystem::exists("scores.txt"));
}

// The repaint loop: one non-waiting read per repaint, and only a one-byte Esc ends it.
TEST(ShowHighScores, OnlyEscEndsTheRepaints) {
  // All four strokes of the first line are due at read 0, as is the Esc of the second. The stroke
  // ext:27 has two bytes, the second of them 27, so it must not pass for Esc. The screen takes one
  // stroke per repaint and ends on the fourth.
  platform::headless::HeadlessPlatform platform(
      platform::parse_tape("0 up ext:27 \"x\" esc\n0 esc"));
  devices::Devices d(platform);
  d.screen.set_screen_mode(7);
  d.screen.set_screen_mode(7, 0, 1);
  front::show_high_scores(d, example_table, "ME", 77);
  EXPECT_EQ(d.keyboard.reads(), 4u);
  EXPECT_EQ(d.keyboard.queued(), 1);  // the second Esc stays queued

  // The last repaint's colour is the fourth random value times 15, rounded.
  devices::RandomUnit random;
  // A fresh generator repeats the sequence the devices began with, and each repaint draws one
  // value, so three are thrown away to reach that of the fourth.
  for (int i = 0; i < 3; ++i) random.random_unit();
  const long colour = devices::whole(devices::Real(random.random_unit()) * 15);
  int lit = 0;
  for (const std::uint8_t pixel : d.screen.page(1)) {
    if (pixel != 0) {
      ++lit;
      ASSERT_EQ(pixel, colour);
    }
  }
  // A draw of 0.02 gives 0.3, which rounds to colour 0; the text would then light no pixel, and a
  // count of 0 would be right.
  if (colour != 0) {
    EXPECT_GT(lit, 0);
  }
}

// A game killed at any repaint of the high-score screen keeps its score: the new table is
// in the file before the first repaint shows, and no lock is held while the screen shows,
// so a second game in the folder is never kept waiting by this one.
TEST(HighScoreScreen, CommitsTheTableBeforeTheFirstRepaintAndShowsWithoutTheLock) {
  MemoryFileStore store;
  store.files["scores.txt"] = " 10 \r\nA\r\n 20 \r\nB\r\n 30 \r\nC\r\n 40 \r\nD\r\n 50 \r\nE\r\n";
  // The 25 beats the 10 in slot 1 and takes its place, then the pass moves it above 20 and leaves
  // it below 30.
  const std::string committed =
      " 20 \r\nB\r\n 25 \r\nNEW\r\n 30 \r\nC\r\n 40 \r\nD\r\n 50 \r\nE\r\n";
  // Esc is due at read 1, so read 0 finds no key and the screen is painted a second time: two
  // shows in all.
  platform::headless::HeadlessPlatform platform(platform::parse_tape("1 esc\n"),
                                                platform::default_max_reads, &store);
  std::vector<std::pair<std::string, int>> at_each_show;  // the file, the locks held
  platform.on_show([&](const std::uint8_t*, int, int, const platform::Palette&, platform::Show) {
    at_each_show.emplace_back(store.files["scores.txt"], store.locks_held);
  });
  devices::Devices d(platform);
  d.screen.set_screen_mode(7, 0, 1);
  front::high_score_screen(d, 25, "NEW");
  // Without this check an empty list would pass the loop below without testing anything.
  ASSERT_EQ(at_each_show.size(), 2u);
  for (const auto& [file, locks_held] : at_each_show) {
    EXPECT_EQ(file, committed);
    EXPECT_EQ(locks_held, 0);
  }
  d.files.close_all_files();
  // Counted after the close, so it also shows that closing does not write the table a second time.
  EXPECT_EQ(store.replacements, 1);
}

// A second game that cannot get the lock in time fails as for a file that cannot be
// opened, and leaves the table as it was.
TEST(HighScoreScreen, ALockNotGotIsBadFileModeBeforeAnythingIsRead) {
  MemoryFileStore store;
  store.lock_refused = true;
  platform::headless::HeadlessPlatform platform({}, platform::default_max_reads, &store);
  devices::Devices d(platform);
  d.screen.set_screen_mode(7, 0, 1);
  try {
    front::high_score_screen(d, 25, "NEW");
    ADD_FAILURE() << "no failure";
  } catch (const devices::Failure& failure) {
    EXPECT_EQ(failure.error, devices::Error::bad_file_mode);
    EXPECT_EQ(failure.where, "lock_file");
  }
  // File number 1 must not stay open after the refused lock.
  EXPECT_FALSE(d.files.is_open(1));
}

}  // namespace
