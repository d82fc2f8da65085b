// Runs real flights on the headless platform and keeps what every frame did.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "flight/flight.h"
#include "flight/game_state.h"
#include "platform/headless/headless_platform.h"

namespace flight_test {

struct FrameRecord {
  flight::GameState g;  // at the end of the frame
  flight::FrameReport frame;
  std::vector<platform::Note> notes;         // queued during the frame
  std::uint8_t colour_at_section_30_corner;  // visible page at (x1, y2), 0xFF if off the screen
};

// Thrown by the recorder to leave a flight after a given number of frames.
struct EnoughFrames {};

class FlightRecorder final : public flight::FlightObserver {
 public:
  FlightRecorder(platform::headless::HeadlessPlatform& platform, std::optional<int> frame_limit)
      : platform_(platform), frame_limit_(frame_limit) {}

  void flight_started(flight::Game& game) override {
    (void)game;
    platform_.take_notes();
  }
  void frame_ended(flight::Game& game) override {
    const long x = devices::whole(game.state.x1), y = devices::whole(game.state.y2);
    const auto& screen = game.devices.screen;
    const bool on_screen = x >= 0 && y >= 0 && x < screen.width() && y < screen.height();
    frames.push_back({game.state, game.frame, platform_.take_notes(),
                      on_screen ? screen.page(screen.visible_page())[y * screen.width() + x]
                                : std::uint8_t{0xFF}});
    if (frame_limit_ && static_cast<int>(frames.size()) == *frame_limit_) throw EnoughFrames{};
  }
  void flight_ended(flight::Game&) override { game_overs.push_back(frames.size()); }

  std::vector<FrameRecord> frames;
  std::vector<std::size_t> game_overs;  // the frames reported before each game over

 private:
  platform::headless::HeadlessPlatform& platform_;
  std::optional<int> frame_limit_;
};

// One flight on a fresh flight screen, as the runner's --flight-only starts it.
// `prepare` may change the state between init_flight and the first frame.
struct FlightRun {
  explicit FlightRun(std::string_view tape = "", std::optional<int> frame_limit = {})
      : platform(platform::parse_tape(tape)),
        d(platform),
        recorder(platform, frame_limit),
        game(d, &recorder) {}

  enum class End { returned, esc, enough_frames };

  template <typename Prepare>
  End run(Prepare prepare) {
    d.screen.set_screen_mode(7);
    flight::init_flight(game);
    prepare(game);
    try {
      flight::flight_loop(game);
    } catch (const EnoughFrames&) {
      return End::enough_frames;
    } catch (const devices::ProgramEnd& end) {
      if (end.how == devices::Ending::esc) return End::esc;
      throw;
    }
    return End::returned;
  }
  End run() {
    return run([](flight::Game&) {});
  }

  platform::headless::HeadlessPlatform platform;
  devices::Devices d;
  FlightRecorder recorder;
  flight::Game game;
};

}  // namespace flight_test
