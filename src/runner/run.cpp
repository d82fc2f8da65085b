#include "runner/run.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_files.h"
#include "app/game_run.h"
#include "platform/headless/headless_platform.h"
#include "platform/native/folders.h"
#include "platform/native/native_file_store.h"
#include "platform/picture/pacing.h"
#include "platform/picture/reduced_flashing.h"
#include "runner/frame_dumps.h"
#include "runner/output_file.h"
#include "runner/runner_error.h"
#include "runner/trace_writer.h"

namespace runner {
namespace {

// A trace may be written over an earlier trace (or an empty file), nothing else.
const OutputKind trace_kind{"the trace", 10, [](std::string_view bytes, bool) {
                              return bytes.empty() || bytes.starts_with("{\"flight\":") ||
                                     bytes.starts_with("{\"end\":");
                            }};

// The first word of an end text: what the trace's last line records.
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

}  // namespace

namespace {

// The tape a run replays, packed as it is read: a long tape's entries would take several
// times its text.
platform::PackedTape load_packed_tape(const std::string& file) {
  platform::native::NativeFileStore files;
  try {
    return platform::packed_tape_of_file(files.read_file(file, platform::max_tape_bytes), file);
  } catch (const platform::TapeError& error) {
    throw RunnerError(error.what());
  }
}

}  // namespace

platform::Tape load_tape(const std::string& file) {
  platform::native::NativeFileStore files;
  try {
    return platform::tape_of_file(files.read_file(file, platform::max_tape_bytes), file);
  } catch (const platform::TapeError& error) {
    throw RunnerError(error.what());
  }
}

std::string load_tape_text(const std::string& file) {
  platform::native::NativeFileStore files;
  platform::FileRead read = files.read_file(file, platform::max_tape_bytes);
  try {
    platform::tape_of_file(read, file);
  } catch (const platform::TapeError& error) {
    throw RunnerError(error.what());
  }
  return std::move(read.bytes);
}

platform::Tape parse_tape_from(const std::string& source, const std::string& text) {
  platform::FileRead read;
  read.bytes = text;
  try {
    return platform::tape_of_file(read, source);
  } catch (const platform::TapeError& error) {
    throw RunnerError(error.what());
  }
}

RunSummary run(const Options& options) {
  // The game's files are those of its folder; what the player named, from the current one.
  const std::filesystem::path here = platform::native::working_folder();
  const std::filesystem::path game_folder =
      options.game_folder.empty() ? here : options.game_folder;
  platform::native::NativeFileStore files(game_folder);
  platform::native::NativeFileStore outputs(here);
  const std::vector<std::string> game_files = game_file_paths(game_folder, app::game_files);
  platform::headless::HeadlessPlatform platform(
      options.tape ? load_packed_tape(*options.tape) : platform::PackedTape{}, options.max_reads,
      &files);

  // The pictures are dumped as the player would see them: with reduced flashing, through
  // the same step as the game's window and page.
  std::optional<FrameDumps> dumps;
  std::optional<platform::ReducedFlashing> steady;
  if (options.reduce_flashing) steady.emplace(platform::default_frames_per_s);
  if (options.frames || options.png) {
    dumps.emplace(options.frames, options.png, outputs, game_files);
    platform.on_show([&dumps, &steady](const std::uint8_t* pixels, int width, int height,
                                       const platform::Palette& palette, platform::Show why) {
      if (steady) {
        pixels = steady->shown({pixels, static_cast<std::size_t>(width * height)}, why).data();
      }
      dumps->picture(pixels, width, height, palette, why);
    });
  }

  std::unique_ptr<platform::LineFile> trace_file;
  std::optional<TraceWriter> trace;
  if (options.trace) {
    trace_file = open_output(outputs, *options.trace, trace_kind, game_files);
    trace.emplace(*trace_file, platform);
  }

  app::GameRun game_run(platform, trace ? &*trace : nullptr);
  const devices::RunResult result =
      game_run.play(options.flight_only ? app::Play::flight_only : app::Play::cycle);

  RunSummary summary{devices::end_text(result), result.exit_status, platform.console()};
  if (trace) {
    trace->finish(first_word(summary.end));
    if (!trace->written().ok()) {
      throw RunnerError("cannot write the trace " + *options.trace + ": " +
                        trace->written().reason);
    }
  }
  return summary;
}

}  // namespace runner
