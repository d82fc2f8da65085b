// The input host on a fake platform: a virtual clock, events scripted at given times,
// and a record of what the host asked of the platform.
#include "platform/input/input_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys/pc_keys.h"

namespace platform {
namespace {

constexpr std::int64_t ms = 1'000'000;

struct RecordingSink : InputSink {
  void key_stroke(std::string_view bytes) override { strokes.emplace_back(bytes); }
  void break_pressed() override { ++breaks; }
  void quit_requested() override { ++quits; }
  std::vector<std::string> strokes;
  int breaks = 0;
  int quits = 0;
};

// A platform whose waits move its clock on; events fire when the clock passes their time.
class FakeEvents final : public InputEvents {
 public:
  std::int64_t now_ns() override { return now_; }
  void pump_events() override {
    while (!script_.empty() && script_.front().first <= now_) {
      auto event = std::move(script_.front().second);
      script_.erase(script_.begin());
      event();
    }
  }
  void wait_for_event(std::int64_t timeout_ns) override {
    const std::int64_t next = script_.empty() ? now_ + timeout_ns : script_.front().first;
    now_ = std::max(now_, std::min(now_ + timeout_ns, next));
  }
  void sleep_until_read(std::int64_t deadline_ns) override {
    read_sleeps.push_back(deadline_ns);
    now_ = std::max(now_, deadline_ns);
  }
  void show_mark(const TypingCursor&, bool) override {}
  void show_paused(bool paused) override { pauses.push_back(paused); }

  void at(std::int64_t time_ns, std::function<void()> event) {
    script_.emplace_back(time_ns, std::move(event));
  }
  void advance(std::int64_t ns) { now_ += ns; }

  std::vector<std::int64_t> read_sleeps;
  std::vector<bool> pauses;

 private:
  std::int64_t now_ = 0;
  std::vector<std::pair<std::int64_t, std::function<void()>>> script_;
};

KeyAction stroke(std::string_view bytes) { return {KeyAction::Kind::stroke, std::string(bytes)}; }

const std::string right(pc::extended(pc::scan::right));
const std::string esc(pc::character(pc::esc));
constexpr int right_key = 79;

// Reads at 30 frames a second, each as late as the margin allows, and a held key's
// repeat one stroke a read after the delay.
TEST(InputHost, PacedReadsComeLateInTheirSlotAndAHeldKeyRepeatsOneAFrame) {
  FakeEvents events;
  InputHost host(events, {}, std::nullopt);
  RecordingSink sink;
  host.poll_input(0, sink);  // starts the slots at 0
  events.advance(1 * ms);
  host.frame_present_time(events.now_ns(), events.now_ns());
  host.press_key(stroke(right), right_key);
  for (std::uint64_t read = 1; read <= 10; ++read) {
    host.poll_input(read, sink);
    events.advance(1 * ms);
    host.frame_present_time(events.now_ns(), events.now_ns());
  }
  const std::int64_t slot = ns_per_s / 30;
  EXPECT_EQ(events.read_sleeps[1], slot - LateReadPacer::first_margin_ns);
  // The press, then nothing until 250 ms, then one stroke a frame.
  EXPECT_EQ(sink.strokes.size(), 1u + 10 - 7);
  for (const std::string& s : sink.strokes) EXPECT_EQ(s, right);
}

// Focus lost: the read holds, with the note shown, until the focus is back; a key struck
// meanwhile is not the game's. With pausing unfocused switched off, it plays on.
TEST(InputHost, LosingTheFocusHoldsTheReadUntilItComesBack) {
  for (const bool pause_unfocused : {true, false}) {
    FakeEvents events;
    InputHost host(events, {.frames_per_s = 0, .pause_unfocused = pause_unfocused}, std::nullopt);
    RecordingSink sink;
    host.set_focused(false);
    host.press_key(stroke("a"), 4);
    events.at(500 * ms, [&] { host.set_focused(true); });
    host.poll_input(0, sink);
    EXPECT_EQ(sink.strokes.empty(), pause_unfocused);
    if (pause_unfocused) {
      EXPECT_EQ(events.now_ns(), 500 * ms);
      EXPECT_EQ(events.pauses, (std::vector<bool>{true, false}));
    } else {
      EXPECT_EQ(events.now_ns(), 0);
      EXPECT_TRUE(events.pauses.empty());
    }
  }
}

// A hidden platform pauses whatever the setting; a quit request ends the hold at once.
TEST(InputHost, AQuitEndsTheHoldOfAHiddenPlatform) {
  FakeEvents events;
  InputHost host(events, {.frames_per_s = 0, .pause_unfocused = false}, std::nullopt);
  RecordingSink sink;
  host.set_visible(false);
  events.at(200 * ms, [&] { host.request_quit(); });
  host.poll_input(0, sink);
  EXPECT_EQ(sink.quits, 1);
  EXPECT_EQ(events.now_ns(), 200 * ms);
}

// Replaying, the keyboard's keys are not the game's, but Esc asks to leave; a waiting
// read gets the tape's next stroke after the pause that lets typing be followed.
TEST(InputHost, ReplayingTakesKeysFromTheTapeAndEscFromTheKeyboard) {
  FakeEvents events;
  InputHost host(events, {.frames_per_s = 0}, parse_tape("5 \"x\"\n"));
  RecordingSink sink;
  host.press_key(stroke("a"), 4);
  host.type_text("b", 5);
  EXPECT_EQ(host.wait_input(sink), InputState::more);
  EXPECT_EQ(sink.strokes, (std::vector<std::string>{"x"}));
  EXPECT_EQ(events.now_ns(), replay_typing_pause_ns);
  host.press_key(stroke(esc), 41);
  host.poll_input(6, sink);
  EXPECT_EQ(sink.quits, 1);
  EXPECT_EQ(host.wait_input(sink), InputState::more);  // the quit, heard again
}

}  // namespace
}  // namespace platform
