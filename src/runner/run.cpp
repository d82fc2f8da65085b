#include "runner/run.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/game_run.h"
#include "platform/headless/headless_platform.h"
#include "platform/posix/posix_file_store.h"
#include "runner/frame_dumps.h"
#include "runner/runner_error.h"
#include "runner/trace_writer.h"

namespace runner {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_trace(const std::string& name) {
  File file(std::fopen(name.c_str(), "wb"));
  if (!file) throw RunnerError("cannot write the trace " + name);
  return file;
}

// The first word of an end text: what the trace's last line records.
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

}  // namespace

platform::Tape load_tape(const std::string& file) {
  platform::posix::PosixFileStore files;
  const platform::FileRead read = files.read_file(file, platform::max_tape_bytes);
  if (read.status == platform::FileStatus::not_a_file) {
    throw RunnerError("the tape " + file + " is not a file");
  }
  if (!read.ok()) throw RunnerError("cannot read the tape " + file + ": " + read.reason);
  if (!read.whole) {
    throw RunnerError("the tape " + file + " is larger than " +
                      std::to_string(platform::max_tape_bytes) + " bytes");
  }
  try {
    return platform::parse_tape(read.bytes);
  } catch (const platform::TapeError& error) {
    throw RunnerError(file + ": " + error.what());
  }
}

std::string end_text(const devices::RunResult& result) {
  switch (result.outcome) {
    case devices::Outcome::returned:
      return "game-over";
    case devices::Outcome::esc:
      return "esc";
    case devices::Outcome::quit:
      return "quit";
    case devices::Outcome::break_key:
      return "break";
    case devices::Outcome::tape_end:
      return "tape-end";
    case devices::Outcome::read_limit:
      return "read-limit";
    case devices::Outcome::error:
      break;
  }
  return result.error ? "error " + std::string(devices::message(*result.error)) : "error";
}

RunSummary run(const Options& options) {
  platform::headless::HeadlessPlatform platform(
      options.tape ? load_tape(*options.tape) : platform::Tape{}, options.max_reads);

  std::optional<FrameDumps> dumps;
  if (options.frames || options.png) {
    dumps.emplace(options.frames, options.png);
    platform.on_show([&dumps](const std::uint8_t* pixels, int width, int height,
                              const platform::Palette& palette, platform::Show why) {
      dumps->picture(pixels, width, height, palette, why);
    });
  }

  File trace_file;
  std::optional<TraceWriter> trace;
  if (options.trace) {
    trace_file = open_trace(*options.trace);
    trace.emplace(trace_file.get(), platform);
  }

  app::GameRun game_run(platform, trace ? &*trace : nullptr);
  const devices::RunResult result =
      game_run.play(options.flight_only ? app::Play::flight_only : app::Play::cycle);

  RunSummary summary{end_text(result), result.exit_status, platform.console()};
  if (trace) {
    trace->finish(first_word(summary.end));
    if (std::ferror(trace_file.get()) || std::fclose(trace_file.release()) != 0) {
      throw RunnerError("cannot write the trace " + *options.trace);
    }
  }
  return summary;
}

}  // namespace runner
