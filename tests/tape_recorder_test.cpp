// Recording a run's keys: the recorded tape replays the run exactly.
#include "devices/tape_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/game_run.h"
#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "devices/session_tape.h"
#include "flight/game_state.h"
#include "front/picture_file.h"
#include "front_work_dir.h"
#include "memory_file_store.h"
#include "platform/forwarding_platform.h"
#include "platform/headless/headless_platform.h"
#include "platform/tapes/tape.h"
#include "runner/trace_writer.h"
#include "temp_dir.h"

namespace {

using platform::headless::HeadlessPlatform;

constexpr std::string_view start_scores =
    " 100 \r\nRookie\r\n 250 \r\nWingman\r\n 500 \r\nPilot\r\n 1000 \r\nCaptain\r\n 2000 "
    "\r\nAce\r\n";

// A platform that stands for a player who closes the window: from read `quit_read` on,
// every input request also delivers a quit, as the window platform does once closed.
class ClosedAtRead final : public platform::ForwardingPlatform {
 public:
  ClosedAtRead(HeadlessPlatform& inner, std::uint64_t quit_read)
      : ForwardingPlatform(inner), quit_read_(quit_read) {}
  platform::InputState poll_input(std::uint64_t read, platform::InputSink& sink) override {
    const platform::InputState state = ForwardingPlatform::poll_input(read, sink);
    if (read >= quit_read_) sink.quit_requested();
    return state;
  }

 private:
  std::uint64_t quit_read_;
};

struct RunRecord {
  std::string trace;  // the frame lines, without the closing end line
  devices::Outcome outcome;
  std::string scores;  // "scores.txt" afterwards
};

class TapeRecording : public FrontWorkDir {
 protected:
  void SetUp() override {
    FrontWorkDir::SetUp();
    const front::ColourPicture picture{8, 2, std::vector<std::uint8_t>(16, 9)};
    write_file("ql.pic", front::picture_file_bytes(front::encode_image_block(picture)));
  }

  // One whole run from the same starting files, keys from `tape` (through `quit_read`'s
  // closing window if given), recorded to "recorded.txt" when `record` is set.
  static RunRecord play(const platform::Tape& tape, std::uint64_t max_reads, bool record,
                        std::optional<std::uint64_t> quit_read = {}) {
    write_file("scores.txt", start_scores);
    HeadlessPlatform headless(tape, max_reads);
    std::optional<ClosedAtRead> closing;
    if (quit_read) closing.emplace(headless, *quit_read);
    platform::Platform& platform = closing ? static_cast<platform::Platform&>(*closing) : headless;

    std::FILE* trace_file = std::tmpfile();
    runner::TraceWriter trace(trace_file, headless);
    devices::Devices d(platform);
    std::unique_ptr<devices::TapeRecorder> recorder;
    if (record) {
      recorder = devices::TapeRecorder::create("recorded.txt", platform, {});
      EXPECT_NE(recorder, nullptr);
      d.keyboard.record_to(recorder.get());
    }
    flight::Game game(d, &trace);
    const devices::RunResult result = devices::run_program(d, [&game] { cycle::main_cycle(game); });
    std::string trace_text;
    std::rewind(trace_file);
    for (int c; (c = std::fgetc(trace_file)) != EOF;) trace_text += static_cast<char>(c);
    std::fclose(trace_file);
    RunRecord run{trace_text, result.outcome, read_file("scores.txt")};
    return run;
  }
};

// Two whole cycles: a name typed with edits, a burst of arrows that overfills the queue
// (dropped with the bell), steering, Esc on the high-score screen, and a second name
// that waiting reads take long before the read its line gives. The recorded tape,
// which has each key at the read where it really entered, plays the same run again.
TEST_F(TapeRecording, ARecordedRunReplaysToTheSameFramesAndScores) {
  const platform::Tape tape = platform::parse_tape(
      "0 \"Jxn\" left backspace \"o\" enter\n"
      "40 right right right right right right right right right right right right right right"
      " right right right right right right\n"
      "90 up\n"
      "5000 esc\n"
      "9000 \"Al\" enter\n");
  const RunRecord original = play(tape, 20'000, true);
  const std::string recorded = read_file("recorded.txt");
  const RunRecord replayed = play(platform::parse_tape(recorded), 20'000, false);

  EXPECT_EQ(original.outcome, devices::Outcome::tape_end);
  EXPECT_NE(original.scores, start_scores);
  std::size_t rights_read = 0;
  for (std::size_t at = 0; (at = original.trace.find("\"key\":[0,77]", at)) != std::string::npos;
       ++at) {
    ++rights_read;
  }
  EXPECT_LT(rights_read, 20u) << "no stroke was dropped";
  EXPECT_NE(recorded.find("5001 \"A\"\n"), std::string::npos) << recorded;
  EXPECT_EQ(replayed.outcome, original.outcome);
  EXPECT_EQ(replayed.scores, original.scores);
  EXPECT_TRUE(replayed.trace == original.trace) << "the replay's frames differ";
}

// A game closed in mid-flight wrote no score; its replay ends at the same read instead
// of flying on to a game over that never happened.
TEST_F(TapeRecording, AGameClosedInFlightReplaysToTheSameEnd) {
  const platform::Tape tape = platform::parse_tape("0 \"Ann\" enter\n20 left\n");
  const RunRecord original = play(tape, 20'000, true, 60);
  const std::string recorded = read_file("recorded.txt");
  const RunRecord replayed = play(platform::parse_tape(recorded), 20'000, false);

  EXPECT_EQ(original.outcome, devices::Outcome::quit);
  EXPECT_EQ(recorded,
            "0 \"A\"\n0 \"n\"\n0 \"n\"\n0 enter\n20 left\n"
            "60 ctrl-break  # the game was closed here\n");
  EXPECT_EQ(replayed.outcome, devices::Outcome::break_key);
  EXPECT_EQ(replayed.scores, std::string(start_scores));
  const auto frames = [](const std::string& trace) {
    return trace.substr(0, trace.rfind("{\"end"));
  };
  EXPECT_EQ(frames(replayed.trace), frames(original.trace));
}

TEST(TapeRecorder, AFileThatCannotBeWrittenIsReportedAndTheGamePlaysOn) {
  HeadlessPlatform platform;
  EXPECT_EQ(devices::TapeRecorder::create("/nonexistent-folder/tape.txt", platform, {}), nullptr);
  EXPECT_NE(platform.console().find("cannot record the keys to /nonexistent-folder/tape.txt"),
            std::string::npos)
      << platform.console();

  // A full disk: the first failed write says so once, and recording stops.
  MemoryFileStore store;
  HeadlessPlatform full_disk({}, platform::default_max_reads, &store);
  auto recorder = devices::TapeRecorder::create("tape.txt", full_disk, {});
  ASSERT_NE(recorder, nullptr);
  recorder->stroke(0, "a");
  store.append_failure =
      platform::FileResult{platform::FileStatus::failed, "No space left on device"};
  recorder->stroke(1, "b");
  recorder->stroke(2, "c");
  EXPECT_EQ(full_disk.console(),
            "trench: recording to tape.txt stopped: No space left on device\n");
  EXPECT_EQ(store.files["tape.txt"], "0 \"a\"\n");
}

// The recorder destroys nothing: it replaces only a file that is empty or a tape, never
// one of the game's own files, and never waits on a FIFO.
TEST(TapeRecorder, RecordsOnlyOverNothingOrATape) {
  constexpr std::string_view game_files[] = {"ql.pic", "scores.txt"};
  struct RecorderCase {
    const char* what;
    const char* name;
    std::optional<std::string> before;  // none: no such file
    bool records;
  };
  const RecorderCase cases[] = {
      {"no file yet", "tape.txt", std::nullopt, true},
      {"an empty file", "tape.txt", "", true},
      {"an earlier tape", "tape.txt", "# a game\n0 \"A\" enter\n\n12 esc\n", true},
      {"a text that is no tape", "notes.txt", "buy milk\n", false},
      {"comments and blank lines only", "trench.conf", "# my settings\n\n# fps = 30\n", false},
      {"the lock of the game's score file, empty", "scores.txt.lock", "", false},
      {"a tape larger than any tape read", "tape.txt",
       std::string(platform::max_tape_bytes + 1, '#'), false},
      {"the game's score file", "scores.txt", " 1 \r\nA\r\n", false},
      {"the game's score file, empty", "scores.txt", "", false},
      {"the game's picture", "ql.pic", std::nullopt, false},
      {"a FIFO", "fifo", std::nullopt, false},
  };
  for (const RecorderCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileStore store;
    store.kinds["fifo"] = platform::FileStatus::not_a_file;
    if (c.before) store.files[c.name] = *c.before;
    HeadlessPlatform platform({}, platform::default_max_reads, &store);
    const auto recorder = devices::TapeRecorder::create(c.name, platform, game_files);
    if (c.records) {
      ASSERT_NE(recorder, nullptr) << platform.console();
      recorder->stroke(3, "x");
      EXPECT_EQ(store.files[c.name], "3 \"x\"\n");
      EXPECT_EQ(platform.console(), "");
    } else {
      EXPECT_EQ(recorder, nullptr);
      const auto kept = store.files.find(c.name);
      EXPECT_EQ(kept != store.files.end(), c.before.has_value());
      EXPECT_TRUE(kept == store.files.end() || kept->second == *c.before) << "the file changed";
      EXPECT_NE(platform.console().find("playing without recording"), std::string::npos)
          << platform.console();
    }
  }
}

// The session's tape in memory is what each of its files holds, byte for byte, the
// closing comment included; a refused file takes nothing and the memory copy goes on.
TEST(SessionTape, KeepsInMemoryWhatItsFilesHold) {
  MemoryFileStore store;
  store.files["notes.txt"] = "buy milk\n";
  HeadlessPlatform platform({}, platform::default_max_reads, &store);
  devices::SessionTape session;
  session.record_to(devices::TapeRecorder::create("last.tape", platform, {}));
  session.record_to(devices::TapeRecorder::create("notes.txt", platform, {}));
  session.record_to(devices::TapeRecorder::create("mine.tape", platform, {}));
  session.stroke(0, "A");
  session.stroke(0, "\r");
  session.stroke(40, std::string("\0M", 2));
  session.break_pressed(41);
  session.quit_requested(90);

  const std::string expected =
      "0 \"A\"\n0 enter\n40 right\n41 ctrl-break\n90 ctrl-break  # the game was closed here\n";
  EXPECT_EQ(session.text(), expected);
  EXPECT_EQ(store.files["last.tape"], expected);
  EXPECT_EQ(store.files["mine.tape"], expected);
  EXPECT_EQ(store.files["notes.txt"], "buy milk\n");
  EXPECT_FALSE(session.too_long());
}

// A tape past the limit that every reader has is no longer kept in memory, though its
// files go on recording.
TEST(SessionTape, StopsKeepingATapeNoReaderWouldTake) {
  MemoryFileStore store;
  HeadlessPlatform platform({}, platform::default_max_reads, &store);
  devices::SessionTape session;
  session.record_to(devices::TapeRecorder::create("last.tape", platform, {}));
  const std::string line = devices::TapeRecorder::stroke_line(7, std::string("\0H", 2));
  std::size_t lines = platform::max_tape_bytes / line.size();
  for (std::size_t i = 0; i < lines; ++i) session.stroke(7, std::string("\0H", 2));
  EXPECT_FALSE(session.too_long());
  EXPECT_EQ(session.text().size(), lines * line.size());
  session.stroke(7, std::string("\0H", 2));
  EXPECT_TRUE(session.too_long());
  EXPECT_EQ(session.text(), "");
  EXPECT_EQ(store.files["last.tape"].size(), (lines + 1) * line.size());
}

// Two games in one folder: the one that started first keeps the last session's tape to
// itself, the other plays without it (said once), and the file is never emptied under it
// or given the other's keys; once the first is gone, the next game takes it.
TEST(TapeRecorder, OneGameAtATimeRecordsALockedTape) {
  TempDir dir;
  const std::string path = dir.file("last.tape");
  HeadlessPlatform first_game;
  HeadlessPlatform second_game;
  auto first = devices::TapeRecorder::create_locked(path, first_game, {});
  ASSERT_NE(first, nullptr) << first_game.console();
  first->stroke(0, "a");
  EXPECT_EQ(devices::TapeRecorder::create_locked(path, second_game, {}), nullptr);
  EXPECT_NE(second_game.console().find("cannot record the keys to " + path), std::string::npos)
      << second_game.console();
  // A game elsewhere told to record there (--record X/last.tape) takes the same lock.
  HeadlessPlatform recording_game;
  app::GameRun recording_run(recording_game);
  recording_run.record_to(path);
  EXPECT_NE(recording_game.console().find("cannot record the keys to " + path), std::string::npos)
      << recording_game.console();
  first->stroke(1, "b");
  EXPECT_EQ(dir.get("last.tape"), "0 \"a\"\n1 \"b\"\n");

  first.reset();
  HeadlessPlatform third_game;
  auto third = devices::TapeRecorder::create_locked(path, third_game, {});
  ASSERT_NE(third, nullptr) << third_game.console();
  third->stroke(5, "c");
  EXPECT_EQ(dir.get("last.tape"), "5 \"c\"\n");
  EXPECT_EQ(first_game.console() + third_game.console(), "");
}

}  // namespace
