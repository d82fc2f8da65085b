// Hostile "ql.pic" and "scores.txt" files, each played by the whole game on the headless
// platform: it ends with the file's fixed message, or it plays normally (the title, a
// flight, the high-score screen) and what it rewrites plays again. The sanitizer build
// runs the same table and shows that no file is read past a buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "devices/files.h"
#include "front/high_scores.h"
#include "front/picture_file.h"
#include "front_work_dir.h"
#include "platform/headless/headless_platform.h"
#include "runner/run.h"

namespace {

using namespace std::string_literals;

// A picture file: header with length word L, then a block's width and height words and
// data bytes up to `data_bytes` in all.
std::string picture_file(std::size_t length, int width, int height, std::size_t data_bytes) {
  std::string file = {'P', 0, 0, 0, 0, static_cast<char>(length), static_cast<char>(length >> 8)};
  std::string data(data_bytes, '\x5A');
  const char words[4] = {static_cast<char>(width), static_cast<char>(width >> 8),
                         static_cast<char>(height), static_cast<char>(height >> 8)};
  data.replace(0, std::min<std::size_t>(4, data_bytes), words,
               std::min<std::size_t>(4, data_bytes));
  return file + data;
}
// A whole picture file for a block of w x h, L its exact size.
std::string fitting_picture(int width, int height) {
  const std::size_t size = front::image_block_bytes(width, height);
  return picture_file(size, width, height, size);
}

std::string score_line(const std::string& value, const std::string& name) {
  return value + "\r\n" + name + "\r\n";
}
std::string score_pairs(int pairs) {
  std::string file;
  for (int j = 1; j <= pairs; ++j) file += score_line(' ' + std::to_string(j * 10) + ' ', "P");
  return file;
}
const std::string good_scores = score_pairs(5);
const std::string good_picture = fitting_picture(320, 16);

struct HostileCase {
  const char* what;
  std::string picture;
  std::string scores;
  std::optional<const char*> message;  // none: plays normally
};

// An empty name, then a flight without keys until the shield is gone (350 frames, one key
// read each): a normal game ends at the high-score screen's first read, with the tape out
// (the read limit only stops a game that went wrong).
constexpr std::uint64_t reads_of_a_game = 352;
const std::string flight_score_line = " 350 \r\n";

class HostileFiles : public FrontWorkDir {
 protected:
  runner::RunSummary play(const HostileCase& c) {
    write_file("ql.pic", c.picture);
    write_file("scores.txt", c.scores);
    write_file("tape.txt", "0 enter\n");
    runner::Options options;
    options.tape = "tape.txt";
    options.max_reads = reads_of_a_game;
    return runner::run(options);
  }
};

TEST_F(HostileFiles, EachGivesItsMessageOrPlaysNormally) {
  constexpr const char* bad_file_mode = "Bad file mode";
  constexpr const char* illegal_function_call = "Illegal function call";
  const std::string digits_400(400, '7');
  // The largest table the game reads, in the written form: the flight's score takes slot 1
  // at the same size, so the rewrite is as large and must read back.
  const std::string higher_slots = score_line(" 2000 ", "P") + score_line(" 3000 ", "P") +
                                   score_line(" 4000 ", "P") + score_line(" 5000 ", "P");
  const std::string largest_table_start = score_line(" 10 ", "P") + " 1000 \r\n";
  const std::string largest_table =
      largest_table_start +
      std::string(
          devices::Files::max_file_bytes - largest_table_start.size() - higher_slots.size() - 2,
          'N') +
      "\r\n" + higher_slots;
  // The same table without line ends: it is read, but its rewrite would not fit the cap.
  const std::string compact_start = "1,P,1000,";
  const std::string compact_end = ",2000,P,3000,P,4000,P,5000,P";
  const std::string compact_table =
      compact_start +
      std::string(devices::Files::max_file_bytes - compact_start.size() - compact_end.size(), 'N') +
      compact_end;
  std::string ten_thousand_fields;
  for (int n = 0; n < 5'000; ++n) ten_thousand_fields += score_line(" 1 ", "F");

  const HostileCase cases[] = {
      {"picture: length word 0 leaves a 0 x 0 block", picture_file(0, 0, 0, 0), good_scores,
       illegal_function_call},
      {"picture: length word 31,920, a 320 x 199 block", picture_file(31'920, 320, 199, 31'920),
       good_scores, std::nullopt},
      {"picture: length word 31,921", picture_file(31'921, 8, 1, 31'921), good_scores,
       bad_file_mode},
      {"picture: length word 65,535", picture_file(65'535, 8, 1, 65'535), good_scores,
       bad_file_mode},
      {"picture: width word 0", picture_file(36, 0, 8, 36), good_scores, illegal_function_call},
      {"picture: height word 0", picture_file(36, 8, 0, 36), good_scores, illegal_function_call},
      {"picture: width word 65,535", picture_file(36, 65'535, 1, 36), good_scores, bad_file_mode},
      {"picture: height word 65,535", picture_file(36, 8, 65'535, 36), good_scores, bad_file_mode},
      {"picture: 6 bytes", std::string(6, '\0'), good_scores, bad_file_mode},

      {"scores: NUL bytes in values and names", good_picture,
       score_line("\0 12 \0"s, "A\0L"s) + score_pairs(4), std::nullopt},
      {"scores: byte 26 before the tenth field", good_picture,
       score_pairs(3) + "\x1a" + score_pairs(2), "Input past end of file"},
      {"scores: byte 26 after the tenth field", good_picture, good_scores + "\x1a" + score_pairs(2),
       std::nullopt},
      {"scores: a 1 MB name line, shown on every repaint", good_picture,
       score_pairs(4) + score_line(" 1000 ", std::string(1 << 20, 'N')), std::nullopt},
      {"scores: 10,000 fields", good_picture, ten_thousand_fields, std::nullopt},
      {"scores: the largest table, in the written form", good_picture, largest_table, std::nullopt},
      {"scores: the largest table, compact: its rewrite would be larger", good_picture,
       compact_table, bad_file_mode},
      {"scores: a whole number of 400 digits", good_picture,
       score_line(" " + digits_400, "A") + score_pairs(4), "Overflow"},
      {"scores: 400 digits after the point", good_picture,
       score_line(" 0." + digits_400, "A") + score_pairs(4), std::nullopt},
      {"scores: 400 digits of a tiny number", good_picture,
       score_line(" ." + std::string(399, '0') + "1", "A") + score_pairs(4), std::nullopt},
      {"scores: a hex number of 400 digits", good_picture,
       score_line(" &H" + digits_400, "A") + score_pairs(4), "Overflow"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const runner::RunSummary first = play(c);
    if (c.message) {
      EXPECT_EQ(first.end, std::string("error ") + *c.message) << first.console;
      continue;
    }
    ASSERT_EQ(first.end, "tape-end") << first.console;
    // The flight's score entered the table, and what the game wrote plays again.
    const std::string rewritten = read_file("scores.txt");
    EXPECT_NE(rewritten.find(flight_score_line), std::string::npos) << rewritten.substr(0, 200);
    HostileCase again = c;
    again.scores = rewritten;
    EXPECT_EQ(play(again).end, "tape-end");
  }
}

// Names that only a hand-edited file brings. Written as plain lines they would read back
// as a quoted item or end at the CR, and every later field would shift.
TEST_F(HostileFiles, NamesOfHandEditedFilesReadBackAfterTheRewrite) {
  struct NameCase {
    const char* what;
    std::string field;  // the name line as the file holds it
    std::string name;   // the name it reads as
  };
  const NameCase cases[] = {
      {"an LF before a double quote", "\n\"Q$", "\"Q$"},
      {"an LF and spaces before a double quote", "\n  \"Q", "  \"Q"},
      {"a line end inside double quotes", "\"A\r\nB\"", "A\r\nB"},
      {"an LF inside double quotes", "\"A\nB\"", "A\nB"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("scores.txt", score_line(" 1 ", c.field) + score_pairs(4));
    platform::headless::HeadlessPlatform platform;
    devices::Devices d(platform);
    const front::HighScoreTable table = front::load_high_scores(d);
    ASSERT_EQ(table.slot(1).name, c.name);
    front::save_high_scores(d, table);
    d.files.close_all_files();
    const std::string written = read_file("scores.txt");
    EXPECT_EQ(front::load_high_scores(d), table) << written;
    d.files.close_all_files();
  }
}

}  // namespace
