// The keyboard: a queue of 15 key strokes filled by the platform, read one stroke
// at a time; and the break flag that check_break polls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/errors.h"
#include "platform/keys/pc_keys.h"
#include "platform/platform.h"

namespace devices {

class GraphicsScreen;

// Key strings of the keys the game looks at.
namespace keys {
inline const std::string esc{platform::pc::character(platform::pc::esc)};
inline const std::string enter{platform::pc::character(platform::pc::enter)};
inline const std::string up{platform::pc::extended(platform::pc::scan::up)};
inline const std::string left{platform::pc::extended(platform::pc::scan::left)};
inline const std::string right{platform::pc::extended(platform::pc::scan::right)};
inline const std::string down{platform::pc::extended(platform::pc::scan::down)};
}  // namespace keys

// Hears of every stroke the platform delivers to the key queue, every Ctrl+Break and the
// first quit request, each with the number of non-waiting reads made so far: the read
// before which a replayed tape must release it. A stroke that finds the queue full
// during a non-waiting read is reported too (a replay drops it the same way); one that
// finds it full during a waiting read is not, since a replay hands a waiting read one
// stroke at a time and would type it.
class KeyRecorder {
 public:
  virtual void stroke(std::uint64_t read, std::string_view bytes) = 0;
  virtual void break_pressed(std::uint64_t read) = 0;
  virtual void quit_requested(std::uint64_t read) = 0;

 protected:
  ~KeyRecorder() = default;
};

class Keyboard final : private platform::InputSink {
 public:
  static constexpr int capacity = 15;

  Keyboard(platform::Platform& platform, GraphicsScreen& screen)
      : platform_(platform), screen_(screen) {}

  // Never waits: "" when no stroke is queued, else the oldest stroke's key string.
  // Each call is one numbered read (the tape's READ).
  std::string read_key();
  // read_key for a screen that only a key leaves: ends the program (tape-end) when it
  // finds the queue empty and no stroke will ever come.
  std::string read_key_or_end();
  // Waits for a stroke (line entry, the error prompt); shows the visible page first.
  // Ends the program (tape-end) when no stroke will ever come.
  std::string wait_key();
  // The key wait of an ending already under way: takes one stroke and returns true;
  // returns false when no stroke will come, or when Ctrl+Break or a quit request cut
  // the wait short. It never ends the program itself.
  bool wait_any_key();
  void discard_pending();  // drops every queued stroke

  // Ends the program if Ctrl+Break was struck since the last check (BreakRequest) or
  // the window was closed (ProgramEnd quit, which stays set): one flag test.
  void check_break() {
    if (stop_ != Stop::none) [[unlikely]]
      raise_stop();
  }

  std::uint64_t reads() const { return reads_; }  // non-waiting reads so far
  int queued() const { return count_; }

  // Reports what enters the queue from now on to the recorder (nullptr: to nobody).
  void record_to(KeyRecorder* recorder) { recorder_ = recorder; }

 private:
  enum class Stop : std::uint8_t { none, break_key, quit };
  struct Stroke {
    std::uint8_t length;
    std::array<char, 2> bytes;
  };

  void key_stroke(std::string_view bytes) override;
  void break_pressed() override;
  void quit_requested() override;
  [[noreturn]] void raise_stop();
  platform::InputState poll();  // one numbered read's delivery
  void end_if_no_input(platform::InputState state) const;
  platform::InputState wait_input();
  std::string pop();

  platform::Platform& platform_;
  GraphicsScreen& screen_;
  std::array<Stroke, capacity> queue_{};
  int head_ = 0;
  int count_ = 0;
  Stop stop_ = Stop::none;
  std::uint64_t stop_requests_ = 0;  // Ctrl+Breaks and quits delivered so far
  std::uint64_t reads_ = 0;
  bool waiting_ = false;  // inside a waiting read's wait_input
  KeyRecorder* recorder_ = nullptr;
};

}  // namespace devices
