// The narrow interface between the game's devices and the machine they run on.
// A platform only moves bytes to and from the outside world: it shows a page of
// colour numbers through a palette, delivers key strokes, plays speaker notes,
// keeps time, keeps files and reports on the console. Every rule lives in the devices.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/files/file_store.h"

namespace platform {

struct Rgb {
  std::uint8_t r, g, b;
};
using Palette = std::array<Rgb, 16>;

// Why a picture is shown; it selects the pacing slot the platform waits for.
enum class Show : std::uint8_t {
  now,     // show at once (a waiting read, an error report): no pacing
  frame,   // a whole page copied onto the visible page: the next frame slot
  scroll,  // the visible page's text window scrolled: the next scroll slot
};

// Platforms keep time in nanoseconds.
constexpr std::int64_t ns_per_s = 1'000'000'000;

// The game's pace: frame slots a second, and scroll slots to each frame slot (so the
// title picture scrolls away in under half a second).
constexpr int frame_slots_per_s = 30;
constexpr int scroll_slots_per_frame_slot = 2;
constexpr int scroll_slots_per_s = frame_slots_per_s * scroll_slots_per_frame_slot;

// One note for the speaker: a square wave of pit_clock_hz / divisor hertz,
// lasting `periods` periods of the note timer (timer_period_s each).
struct Note {
  std::uint16_t divisor;
  std::uint32_t periods;
};
// The timer's input clock, and the note timer's period in its ticks.
constexpr std::int64_t pit_ticks_per_s = 1'193'182;
constexpr std::int64_t pit_ticks_per_period = 2048;
constexpr double pit_clock_hz = static_cast<double>(pit_ticks_per_s);
constexpr double timer_period_s = pit_ticks_per_period / pit_clock_hz;

struct SpeakerStatus {
  int waiting;          // notes queued behind the one that is playing
  double periods_left;  // timer periods left of the playing note; 0 when silent
};

// What a platform's keyboard delivers; the devices keep the queue.
class InputSink {
 public:
  virtual void key_stroke(std::string_view bytes) = 0;  // 1 byte, or 0 + scan code
  virtual void break_pressed() = 0;                     // Ctrl+Break
  virtual void quit_requested() = 0;                    // window closed, SIGINT, SIGTERM

 protected:
  ~InputSink() = default;
};

// The text cursor of a line being typed: how a typed character goes in, and the text
// cell where it goes, in pixels of the shown page.
enum class TypingMode : std::uint8_t {
  none,      // no line is being typed
  overtype,  // it replaces the character at the cursor
  insert,    // it goes in before it
};
struct TypingCursor {
  TypingMode mode = TypingMode::none;
  int x = 0;  // the cell's top left pixel
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TypingCursor&, const TypingCursor&) = default;
};

enum class InputState : std::uint8_t {
  more,        // input may still come
  exhausted,   // no stroke will ever come again (a replayed tape has ended)
  read_limit,  // the run has made as many reads as it may
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Every call comes on the game's thread. show, poll_input and wait_input may also
  // block while the player has the game paused (its window minimised or left).

  // Shows a page: width * height colour numbers, row by row from the top. A paced
  // platform may sleep first until the picture's slot. The pixels are valid for the call
  // only: the screen hands the flight's two pages back and forth, so keep a copy.
  virtual void show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
                    Show why) = 0;

  // Before non-waiting read number `read` (counted from 0 over the run): delivers every
  // stroke that has arrived (exhausted: and none will come after them). A paced platform
  // sleeps first until just before the next frame's slot, so the read is as late as the
  // frame allows.
  virtual InputState poll_input(std::uint64_t read, InputSink& sink) = 0;
  // A waiting read found the queue empty: blocks until something is delivered.
  virtual InputState wait_input(InputSink& sink) = 0;

  // The speaker's note queue, played in the background.
  virtual void speaker_play(Note note) = 0;
  virtual void speaker_stop() = 0;  // silence, and the queue emptied
  virtual SpeakerStatus speaker_status() = 0;

  // Sleeps (a virtual clock just moves on).
  virtual void sleep_s(double seconds) = 0;

  // Where the cursor of the line being typed stands from now on (mode none: no line).
  // A platform may mark it over the picture it shows; the page never holds it.
  virtual void set_typing_cursor(const TypingCursor& cursor) = 0;

  // The console's error stream: messages a player must see even without a window.
  virtual void console_error(std::string_view text) = 0;

  // The files of the outside world; it lives as long as the platform.
  virtual FileStore& file_store() = 0;
};

}  // namespace platform
