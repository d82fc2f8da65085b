/*
 * Runs small program bodies through run_program on a headless platform and checks what each way of
 * ending leaves behind: the outcome and exit status, the console text, the last page shown and the
 * score file on disk. A body ends by throwing ProgramEnd, by a device failure or by a break from
 * the tape. FlightRun prepares the screen and an open score file before the body runs, and its
 * show callback records the page together with the file's contents at that moment. That pairing
 * lets a test prove that files are closed before the user is asked for a key.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "devices/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/native/native_file_store.h"
#include "temp_dir.h"
#include "written_page.h"

namespace {

using devices::Error;
using devices::Outcome;
using platform::parse_tape;
using platform::headless::HeadlessPlatform;

// The real files, whose replacement can be made to fail as on a full disk.
struct FilesThatFillUp final : platform::FileStore {
  platform::FileRead read_file(std::string_view name, std::size_t limit) override {
    return real.read_file(name, limit);
  }
  platform::FileResult check_replaceable(std::string_view name) override {
    return real.check_replaceable(name);
  }
  platform::FileResult replace_file(std::string_view name, std::string_view bytes) override {
    // Fails without touching the real file, so the old contents remain; the other calls go through
    // even while full is set.
    if (full) return {platform::FileStatus::failed, "No space left on device"};
    return real.replace_file(name, bytes);
  }
  platform::FileResult append_file(std::string_view name, std::string_view bytes) override {
    return real.append_file(name, bytes);
  }
  bool same_file(std::string_view one, std::string_view other) override {
    return real.same_file(one, other);
  }
  platform::FileLocking lock_file(std::string_view name, double timeout_s) override {
    return real.lock_file(name, timeout_s);
  }

  platform::native::NativeFileStore real;
  bool full = false;
};

// A run on the flight's screen: mode 7, drawing on page 0 while page 1 is shown,
// with the score file open for output and one line written to it.
struct FlightRun {
  // The tape is the keyboard input of the run; an empty one gives no keys. The platform keeps a
  // pointer to files, which therefore has to be built before it.
  explicit FlightRun(const char* tape = "")
      : platform(parse_tape(tape), platform::default_max_reads, &files), d(platform) {
    // The callback holds this object's address, so a FlightRun must stay where it was built. Each
    // show overwrites the last, and only the final one is left to compare.
    platform.on_show([this](const std::uint8_t* pixels, int width, int height,
                            const platform::Palette&, platform::Show) {
      last_shown.assign(pixels, pixels + width * height);
      score_file_when_shown = tmp.get("scores.txt");
    });
    tmp.put("scores.txt", "old");
  }
  devices::RunResult run(const std::function<void()>& body) {
    // The set-up runs inside run_program, so a failure in it would be reported like one in the
    // body.
    return devices::run_program(d, [&] {
      d.screen.set_screen_mode(7, 0, 1);
      d.files.open_file(tmp.file("scores.txt"), devices::FileMode::output, 1);
      // The line reaches the disk when the file is closed; until then "old" is still there, which
      // is how the tests tell whether the close has happened.
      d.files.print_text(1, "new", true);
      body();
    });
  }

  // The order of these members matters: each of files, platform and d is built before what uses it
  // and destroyed after it.
  TempDir tmp;
  FilesThatFillUp files;
  HeadlessPlatform platform;
  devices::Devices d;
  std::vector<std::uint8_t> last_shown;
  std::string score_file_when_shown;
};

TEST(ProgramEnd, EscAndTheTapeEndCloseFilesAndShowNothing) {
  for (devices::Ending how : {devices::Ending::esc, devices::Ending::tape_end}) {
    FlightRun r;
    const devices::RunResult result = r.run([&] { throw devices::ProgramEnd{how}; });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(r.tmp.get("scores.txt"), "new\r\n");
    EXPECT_EQ(r.d.screen.mode(), 0);
    // No page shown and a clock still at 0.0 together mean that there was no prompt and no wait
    // for a key.
    EXPECT_TRUE(r.last_shown.empty());
    EXPECT_EQ(r.platform.now_s(), 0.0);
    EXPECT_EQ(r.platform.console(), "");
  }
  FlightRun r;
  EXPECT_EQ(r.run([] { throw devices::ProgramEnd{devices::Ending::esc}; }).outcome, Outcome::esc);
}

TEST(ProgramEnd, AFailureIsReportedOnTheShownPageAndWaitsForAKey) {
  FlightRun r("0 \"x\"");
  const devices::RunResult result =
      r.run([&] { devices::fail(Error::file_not_found, "open_file"); });
  EXPECT_EQ(result.outcome, Outcome::error);
  EXPECT_EQ(result.error, Error::file_not_found);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(r.platform.console(), "File not found in open_file\n");
  // From the cursor at (1, 1): a line end, the report on row 2, a line end, a line end,
  // the prompt on row 4; copied onto the shown page 1.
  EXPECT_EQ(r.last_shown, page_with({{2, "File not found in open_file"},
                                     {4, "Hit any key to return to system"}}));
  EXPECT_EQ(r.score_file_when_shown, "new\r\n");  // files were closed before the prompt
  // The wait for a key takes time on the platform's clock, while an Esc ending leaves it at 0.0.
  EXPECT_GE(r.platform.now_s(), 0.5);
  EXPECT_EQ(r.d.screen.mode(), 0);
}

TEST(ProgramEnd, KeysTypedBeforeTheReportAreDiscarded) {
  // The first read queues "a" and "b" and takes "a"; the wait must take "c", not "b".
  FlightRun r("0 \"ab\"\n5 \"cd\"");
  r.run([&] {
    r.d.keyboard.read_key();
    devices::fail(Error::overflow);
  });
  // "d" being next proves that the prompt took "c": had "b" survived, the prompt would have taken
  // it and "c" would be next.
  EXPECT_EQ(r.d.keyboard.wait_key(), "d");
  // fail was given no place here, so the report names the module instead.
  EXPECT_EQ(r.platform.console(), "Overflow in module trench\n");
}

TEST(ProgramEnd, TheKeyWaitEndsWithoutAKeyOrOnABreak) {
  // No key at all, a single break, and breaks ahead of a key. In each case the run has to come to
  // an end, and a break during the wait must not turn the error into a break outcome.
  for (const char* tape : {"", "0 ctrl-break", "0 ctrl-break ctrl-break \"x\""}) {
    SCOPED_TRACE(tape);
    FlightRun r(tape);
    const devices::RunResult result = r.run([] { devices::fail(Error::overflow); });
    EXPECT_EQ(result.outcome, Outcome::error);
    EXPECT_EQ(r.d.screen.mode(), 0);
  }
}

TEST(ProgramEnd, BreakWritesItsMarkAtTheCursorAndEndsWithStatusZero) {
  FlightRun r("0 \"q\" ctrl-break");
  const devices::RunResult result = r.run([&] {
    // Leaves the cursor behind the text in row 1, so the mark joins it there as "AB*Break*" and
    // the prompt follows on row 2. A failure report starts on a new row instead.
    r.d.text.write("AB");
    r.d.keyboard.read_key();
    r.d.keyboard.check_break();
  });
  EXPECT_EQ(result.outcome, Outcome::break_key);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(r.last_shown, page_with({{1, "AB*Break*"}, {2, "Hit any key to return to system"}}));
  EXPECT_EQ(r.score_file_when_shown, "new\r\n");
  // A break is no failure, so nothing goes to the console.
  EXPECT_EQ(r.platform.console(), "");
}

TEST(ProgramEnd, ReportIsLegibleAfterTextColourZero) {
  FlightRun r;
  r.run([&] {
    // Text drawn in colour 0 would vanish against an empty page, so the report can't use the
    // colour the program left behind.
    r.d.text.set_text_colour(0);
    devices::fail(Error::illegal_function_call, "set_screen_mode");
  });
  EXPECT_EQ(r.last_shown, page_with({{2, "Illegal function call in set_screen_mode"},
                                     {4, "Hit any key to return to system"}}));
}

TEST(ProgramEnd, AScoreFileThatCannotBeReplacedAtTheEndIsAnError) {
  FlightRun r;
  const devices::RunResult result = r.run([&] {
    // Set only after the file was opened and written, so the first thing to fail is the
    // replacement at the close. The ending was Esc, with status 0, and the failed close must
    // override it.
    r.files.full = true;
    throw devices::ProgramEnd{devices::Ending::esc};
  });
  EXPECT_EQ(result.outcome, Outcome::error);
  EXPECT_EQ(result.error, Error::bad_file_mode);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(r.platform.console(), "Bad file mode in close_all_files\n");
  // The failed replacement leaves the earlier table complete.
  EXPECT_EQ(r.tmp.get("scores.txt"), "old");
}

TEST(ProgramEnd, AFailureBeforeAnyScreenModeGoesToTheConsole) {
  HeadlessPlatform platform;
  devices::Devices d(platform);
  // No screen mode was set and no file is open, so the report has to work without either.
  const devices::RunResult result =
      devices::run_program(d, [] { devices::fail(Error::file_not_found, "open_file"); });
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(platform.console(), "File not found in open_file\n");
}

}  // namespace
