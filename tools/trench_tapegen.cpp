// trench-tapegen: writes the tape of a long flight flown by the pilot, for replays
// with trench-headless --flight-only. The pilot steers for FRAMES - 1 frames and
// presses Esc in the last one, so the replay ends "end: esc" after exactly FRAMES
// frames. Fails (status 1) if the shield gives out first.
//
//   trench-tapegen [--frames N] OUT
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "devices/devices.h"
#include "devices/program.h"
#include "flight/flight.h"
#include "pilot_platform.h"

namespace {

constexpr std::uint64_t default_frames = 20'000;

// Counts the frames of the flight and its wall contacts.
struct FlightLog final : flight::FlightObserver {
  std::uint64_t frames = 0;
  std::uint64_t contacts = 0;
  void flight_started(flight::Game&) override {}
  void frame_ended(flight::Game& game) override {
    ++frames;
    contacts += static_cast<std::uint64_t>(game.frame.contact_count);
  }
};

int usage() {
  std::fputs("usage: trench-tapegen [--frames N] OUT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t frames = default_frames;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      const auto [end, error] = std::from_chars(value.begin(), value.end(), frames);
      if (error != std::errc{} || end != value.end() || frames == 0) return usage();
    } else if (out.empty() && !arg.starts_with("--")) {
      out = arg;
    } else {
      return usage();
    }
  }
  if (out.empty()) return usage();

  tools::PilotPlatform platform;
  devices::Devices devices(platform);
  FlightLog log;
  flight::Game game(devices, &log);
  platform.fly(game);
  platform.press_esc_at(frames - 1);  // frame k makes read k
  const devices::RunResult result = devices::run_program(devices, [&] {
    devices.screen.set_screen_mode(7);
    flight::init_flight(game);
    flight::flight_loop(game);
  });
  if (result.outcome != devices::Outcome::esc) {
    std::fprintf(stderr, "trench-tapegen: the pilot lost the flight after %llu frames\n",
                 static_cast<unsigned long long>(log.frames));
    return 1;
  }

  std::ofstream file(out, std::ios::binary);
  file << "# " << frames << " frames flown by the pilot; Esc in the last one\n"
       << platform::headless::format_tape(platform.strokes());
  file.close();
  if (!file) {
    std::fprintf(stderr, "trench-tapegen: cannot write %s\n", out.c_str());
    return 2;
  }
  std::printf("frames %llu contacts %llu strokes %zu\n",
              static_cast<unsigned long long>(log.frames),
              static_cast<unsigned long long>(log.contacts), platform.strokes().size());
  return 0;
}
