/*
 * Checks the runner from its command line to the files it leaves behind. The option and end-text
 * tests compare plain return values; the trace test drives a TraceWriter by hand, in the order
 * flight_started, frame_ended, finish, and compares the file's bytes. The run tests call
 * runner::run with a tape, a read limit or dump folders, then read back the trace or the pictures.
 * TempDir gives the tests that write files a folder of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "flight/game_state.h"
#include "platform/headless/headless_platform.h"
#include "platform/png/png_file.h"
#include "runner/options.h"
#include "runner/run.h"
#include "runner/runner_error.h"
#include "runner/trace_writer.h"

namespace {

using runner::Options;
using runner::parse_options;

Options parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(RunnerOptions, ReadsEveryOption) {
  const Options none = parse({});
  EXPECT_FALSE(none.tape || none.trace || none.frames || none.png || none.flight_only);
  EXPECT_EQ(none.max_reads, 10'000'000u);

  const Options all = parse({"--tape", "t.txt", "--trace", "t.jsonl", "--frames", "f", "--png", "p",
                             "--max-reads", "42", "--flight-only"});
  EXPECT_EQ(all.tape, "t.txt");
  EXPECT_EQ(all.trace, "t.jsonl");
  EXPECT_EQ(all.frames, "f");
  EXPECT_EQ(all.png, "p");
  EXPECT_EQ(all.max_reads, 42u);
  EXPECT_TRUE(all.flight_only);

  EXPECT_FALSE(parse({"--tape", "-"}).tape);  // "-": no keys
}

TEST(RunnerOptions, RejectsUnknownOptionsAndBadValues) {
  // A flag without its dashes, a missing or empty value, and a number that is signed, in exponent
  // form or too large all fail alike. The twenty nines exceed 2^64 - 1, about 1.8e19, so the
  // parser must notice the overflow instead of wrapping.
  const std::vector<std::vector<std::string_view>> bad = {
      {"--fast"},
      {"flight-only"},
      {"--tape"},
      {"--trace", ""},
      {"--max-reads", "-1"},
      {"--max-reads", "1e6"},
      {"--max-reads", ""},
      {"--max-reads", "99999999999999999999"},
      {"--max-reads"},
  };
  for (const auto& args : bad) {
    EXPECT_THROW(parse(args), runner::UsageError) << args[0] << " " << args.size();
  }
}

std::string read_file(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string, so the caller's comparison fails instead of this helper throwing.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A temporary directory of the test's own, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // The test name keeps the tests of one run apart. The seed can repeat between runs, so
    // leftovers of an earlier run are removed before the directory is made.
    path =
        std::filesystem::temp_directory_path() /
        ("trench_runner_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(TraceWriter, WritesOneLinePerFrameInTheFixedForm) {
  TempDir dir;
  const auto file = dir.path / "trace.jsonl";
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  ASSERT_NE(out, nullptr);
  platform::headless::HeadlessPlatform platform;
  devices::Devices devices(platform);
  runner::TraceWriter trace(out, platform);
  flight::Game game(devices, &trace);

  platform.speaker_play({1000, 1});  // before the flight: in no frame
  trace.flight_started(game);
  // Sections count from 1: slot 0 is left alone here and has no place in the expected arrays.
  for (int i = 1; i <= flight::SECTION_COUNT; ++i) {
    game.state.trench_x[i] = static_cast<float>(i);
    game.state.trench_y[i] = -0.5f * static_cast<float>(i);
  }
  game.state.trench_x[1] = 0.1f;  // %.9g: 0.100000001
  game.state.score = 1;
  game.state.shield = 315;
  game.frame.read = 57;
  // The length is given because the text begins with a NUL, which would otherwise end it at once;
  // the trace lists the two bytes as 0 and 77.
  game.frame.key = std::string("\0M", 2);
  game.frame.contacts = {flight::Wall::right, flight::Wall::floor};
  game.frame.contact_count = 2;
  game.frame.anchor_y = 121.38f;
  float corners[4] = {153, 167, 93.5f, 1e-10f};
  std::copy(corners, corners + 4, game.frame.corners);
  // Two equal tones in one frame must both be listed, not merged.
  platform.speaker_play({5965, 3});
  platform.speaker_play({5965, 3});
  trace.frame_ended(game);

  // The contacts keep their old walls, so the count of 0 alone must empty the list. The tones are
  // not reset here: their empty list shows that the previous frame_ended used them up.
  game.frame.read.reset();
  game.frame.key.clear();
  game.frame.contact_count = 0;
  game.state.shield = -5;
  trace.frame_ended(game);
  trace.flight_started(game);  // a second flight counts its frames from 0
  trace.frame_ended(game);
  trace.finish("error");
  // Closing flushes the buffered lines, so it has to come before the file is read back.
  std::fclose(out);

  std::string x, y;
  for (int i = 2; i <= flight::SECTION_COUNT; ++i) {
    x += "," + std::to_string(i);
    // Builds -0.5 * i from whole numbers: i = 2 gives -1 and i = 3 gives -1.5.
    y += std::string(",-") + (i % 2 ? std::to_string(i / 2) + ".5" : std::to_string(i / 2));
  }
  const std::string sections =
      "\"anchor_y\":121.379997,\"trench_x\":[0.100000001" + x + "],\"trench_y\":[-0.5" + y + "]}\n";
  const std::string expected =
      "{\"flight\":0,\"frame\":0,\"read\":57,\"key\":[0,77],\"score\":1,\"shield\":315,"
      "\"corners\":[153,167,93.5,1.00000001e-10],\"contacts\":[\"right\",\"floor\"],"
      "\"tones\":[[5965,3],[5965,3]]," +
      sections +
      "{\"flight\":0,\"frame\":1,\"read\":null,\"key\":[],\"score\":1,\"shield\":-5,"
      "\"corners\":[153,167,93.5,1.00000001e-10],\"contacts\":[],\"tones\":[]," +
      sections +
      "{\"flight\":1,\"frame\":0,\"read\":null,\"key\":[],\"score\":1,\"shield\":-5,"
      "\"corners\":[153,167,93.5,1.00000001e-10],\"contacts\":[],\"tones\":[]," +
      sections + "{\"end\":\"error\"}\n";
  EXPECT_EQ(read_file(file), expected);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line break adds no empty line, so the sizes checked below count the written lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void write_text(const std::filesystem::path& file, std::string_view text) {
  // The temporary stream closes at the end of the statement, so the text is written out before a
  // run opens the file.
  std::ofstream(file, std::ios::binary) << text;
}

TEST(RunnerRun, FlightOnlyEndsOnEscWithATraceLinePerFrame) {
  TempDir dir;
  Options options;
  options.flight_only = true;
  options.tape = (dir.path / "tape.txt").string();
  options.trace = (dir.path / "trace.jsonl").string();
  // Reads count from 0, so Esc at read 5 gives six frames, reads 0 to 5, and seven lines with the
  // end line.
  write_text(*options.tape, "5 esc\n");

  const runner::RunSummary summary = runner::run(options);
  EXPECT_EQ(summary.end, "esc");
  EXPECT_EQ(summary.exit_status, 0);

  const std::vector<std::string> lines = lines_of(read_file(*options.trace));
  ASSERT_EQ(lines.size(), 7u);
  for (int k = 0; k < 6; ++k) {
    // The comma after the score belongs to the prefix; without it a score of 10 would pass for 1.
    const std::string head = "{\"flight\":0,\"frame\":" + std::to_string(k) +
                             ",\"read\":" + std::to_string(k) + ",\"key\":[" +
                             (k == 5 ? "27" : "") + "],\"score\":" + std::to_string(k + 1) + ",";
    EXPECT_TRUE(lines[k].starts_with(head)) << lines[k];
  }
  EXPECT_EQ(lines[6], "{\"end\":\"esc\"}");
}

TEST(RunnerRun, ReadLimitEndsTheRunBeforeTheLimitingRead) {
  TempDir dir;
  Options options;
  options.flight_only = true;
  options.max_reads = 3;
  options.trace = (dir.path / "trace.jsonl").string();
  EXPECT_EQ(runner::run(options).end, "read-limit");
  const std::vector<std::string> lines = lines_of(read_file(*options.trace));
  ASSERT_EQ(lines.size(), 4u);  // frames with reads 0, 1 and 2
  EXPECT_EQ(lines[3], "{\"end\":\"read-limit\"}");
}

TEST(RunnerRun, PngDumpsShowTheSamePicturesAsTheColourNumberDumps) {
  TempDir dir;
  Options options;
  options.flight_only = true;
  options.max_reads = 2;
  options.frames = (dir.path / "bin").string();
  options.png = (dir.path / "png").string();
  EXPECT_EQ(runner::run(options).end, "read-limit");
  // Frames 0 and 1 read keys 0 and 1; frame 2 is shown before its read hits the limit.
  for (const char* name : {"000000", "000001", "000002"}) {
    const std::string bin = read_file(dir.path / "bin" / (std::string(name) + ".bin"));
    ASSERT_EQ(bin.size(), 64'000u) << name;
    const platform::png::ColourNumberImage png = platform::png::read_png_as_colour_numbers(
        (dir.path / "png" / (std::string(name) + ".png")).string(), devices::default_palette);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    // Bytes read as char may be negative, so both sides are compared as unsigned. Giving both ends
    // of both ranges also makes a difference in length fail.
    EXPECT_TRUE(
        std::equal(bin.begin(), bin.end(), png.pixels.begin(), png.pixels.end(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path / "bin" / "000003.bin"));
}

TEST(RunnerRun, ATapeThatCannotBeUsedStopsTheRunBeforeItStarts) {
  TempDir dir;
  Options options;
  options.flight_only = true;
  options.tape = (dir.path / "missing.txt").string();
  EXPECT_THROW(runner::run(options), runner::RunnerError);

  options.tape = (dir.path / "bad.txt").string();
  write_text(*options.tape, "# fine\n3 esc\n2 esc\n");
  try {
    runner::run(options);
    ADD_FAILURE() << "a bad tape was accepted";
  } catch (const runner::RunnerError& error) {
    EXPECT_EQ(std::string(error.what()), *options.tape + ": line 3: read 2 comes after read 3");
  }
}

TEST(RunnerEndText, NamesEveryEnding) {
  using devices::Outcome;
  // The third field, 1 in the error case, does not appear in the text; the error's message does.
  const std::vector<std::pair<devices::RunResult, std::string>> cases = {
      {{Outcome::returned, {}, 0}, "game-over"},
      {{Outcome::esc, {}, 0}, "esc"},
      {{Outcome::break_key, {}, 0}, "break"},
      {{Outcome::tape_end, {}, 0}, "tape-end"},
      {{Outcome::read_limit, {}, 0}, "read-limit"},
      {{Outcome::error, devices::Error::file_not_found, 1}, "error File not found"},
  };
  for (const auto& [result, text] : cases) EXPECT_EQ(devices::end_text(result), text);
}

}  // namespace
