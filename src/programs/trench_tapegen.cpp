// trench-tapegen: writes tapes of long runs played by the pilot, for replays with
// trench-headless.
//
//   trench-tapegen [--frames N] OUT    one flight for --flight-only: the pilot steers for
//       N - 1 frames and presses Esc in the last one, so the replay ends "end: esc"
//       after exactly N frames (default 20,000). Fails (status 1) if the shield gives out.
//   trench-tapegen --cycles N OUT      N whole cycles: a name at each title, a flight
//       without steering, Esc on the high-score screen; the replay ends "end: tape-end"
//       at the title after the Nth game over, each of which rewrote scores.txt. It runs
//       in the current directory, which must hold ql.pic and scores.txt.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_files.h"
#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "flight/flight.h"
#include "pilot_platform.h"
#include "platform/native/folders.h"
#include "platform/native/native_file_store.h"
#include "platform/native/process_start.h"
#include "platform/tapes/tape.h"
#include "runner/output_file.h"
#include "runner/runner_error.h"
#include "settings/tool_command_line.h"

namespace {

constexpr std::uint64_t default_frames = 20'000;

// What a new tape may replace: an empty file or a whole tape with a key on it.
const runner::OutputKind tape_output{"the tape", platform::max_tape_bytes,
                                     [](std::string_view bytes, bool whole) {
                                       if (bytes.empty() || !whole) return whole;
                                       try {
                                         return !platform::parse_tape(bytes).empty();
                                       } catch (const platform::TapeError&) {
                                         return false;
                                       }
                                     }};

// Counts the flights, their frames and their wall contacts.
struct FlightLog final : flight::FlightObserver {
  std::uint64_t flights = 0;
  std::uint64_t frames = 0;
  std::uint64_t contacts = 0;
  void flight_started(flight::Game&) override { ++flights; }
  void frame_ended(flight::Game& game) override {
    ++frames;
    contacts += static_cast<std::uint64_t>(game.frame.contact_count);
  }
};

constexpr settings::ToolHelp help = {
    "trench-tapegen", "Usage: trench-tapegen [--frames N | --cycles N] OUT\n",
    "Writes a tape of a long run played by a pilot, for replays with trench-headless.\n"
    "  --frames N    one flight of N frames, for --flight-only (default 20000)\n"
    "  --cycles N    N whole cycles, run in the current folder (ql.pic, scores.txt)\n"};

}  // namespace

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-tapegen");
  std::uint64_t frames = default_frames;
  int cycles = 0;  // 0: one flight
  std::string out;
  const auto positive = [](std::string_view text, auto& value) {
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    return error == std::errc{} && end == text.end() && value > 0;
  };
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto status = settings::answer_help_or_version(args, help)) return *status;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--frames" || arg == "--cycles") {
      if (i + 1 == args.size())
        return settings::usage_error(help, std::string(arg) + " needs a value");
      const bool taken =
          arg == "--frames" ? positive(args[++i], frames) : positive(args[++i], cycles);
      if (!taken)
        return settings::usage_error(help, std::string(arg) + " needs a whole number above 0");
    } else if (out.empty() && !arg.starts_with("-")) {
      out = arg;
    } else {
      return settings::usage_error(help, arg.starts_with("-") ? "unknown option " + std::string(arg)
                                                              : "takes one tape to write");
    }
  }
  if (out.empty()) return settings::usage_error(help, "needs the tape to write");

  tools::PilotPlatform platform;
  devices::Devices devices(platform);
  FlightLog log;
  flight::Game game(devices, &log);
  platform.fly(game);
  devices::Outcome expected = devices::Outcome::esc;
  if (cycles > 0) {
    platform.play_cycles(cycles);
    expected = devices::Outcome::tape_end;
  } else {
    platform.press_esc_at(frames - 1);  // frame k makes read k
  }
  const devices::RunResult result = devices::run_program(devices, [&] {
    if (cycles > 0) cycle::main_cycle(game);  // never returns
    cycle::flight_only(game);
  });
  if (result.outcome != expected) {
    std::fprintf(stderr, "trench-tapegen: the run ended after %llu flights and %llu frames%s\n",
                 static_cast<unsigned long long>(log.flights),
                 static_cast<unsigned long long>(log.frames),
                 cycles > 0 ? " (are ql.pic and scores.txt here?)" : ": the pilot lost the flight");
    std::fputs(platform.console().c_str(), stderr);
    return 1;
  }

  std::string tape = cycles > 0 ? "# " + std::to_string(cycles) +
                                      " whole cycles: name, flight, Esc on the high-score screen\n"
                                : "# " + std::to_string(frames) +
                                      " frames flown by the pilot; Esc in the last one\n";
  tape += platform::format_tape(platform.strokes());
  // Kept as every output of the tools is: never over the game's files, a link, a FIFO or a
  // file that is no tape.
  const std::filesystem::path here = platform::native::working_folder();
  platform::native::NativeFileStore files(here);
  try {
    runner::write_output(files, out, tape_output, runner::game_file_paths(here, app::game_files),
                         tape);
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-tapegen: %s\n", error.what());
    return 2;
  }
  std::printf("flights %llu frames %llu contacts %llu strokes %zu\n",
              static_cast<unsigned long long>(log.flights),
              static_cast<unsigned long long>(log.frames),
              static_cast<unsigned long long>(log.contacts), platform.strokes().size());
  return 0;
}
