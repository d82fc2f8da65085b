// The browser's platform: the canvas, the keyboard's events, the speaker through Web
// Audio, pacing on the page's animation frames, and files in the page's storage. The
// game's loop blocks as on the desktop; every wait gives the browser its turn
// (ASYNCIFY), and the page's events arrive meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/input/binding_table.h"
#include "platform/input/input_host.h"
#include "platform/picture/pacing.h"
#include "platform/platform.h"
#include "platform/tapes/tape.h"
#include "platform/web/browser_clock.h"
#include "platform/web/browser_file_store.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_gamepad.h"
#include "platform/web/web_speaker.h"

struct EmscriptenKeyboardEvent;

namespace platform::web {

// The sound as the player set it.
struct PageSound {
  int volume = max_volume;  // percent
  bool muted = false;
};

class WebPlatform final : public Platform, private InputEvents {
 public:
  // Keys from the keyboard and scores kept; or, given a tape, keys from the tape (Esc
  // leaves) on a scratch copy of the packed files. The options choose the keys that give
  // the game's keys and whether the game pauses while the page lacks the focus.
  explicit WebPlatform(std::optional<Tape> replay, const InputOptions& options = {},
                       const PageSound& sound = {});
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  void show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
            Show why) override;
  InputState poll_input(std::uint64_t read, InputSink& sink) override;
  InputState wait_input(InputSink& sink) override;
  void speaker_play(Note note) override { speaker_.play(note); }
  void speaker_stop() override { speaker_.stop(); }
  SpeakerStatus speaker_status() override { return speaker_.status(); }
  void sleep_s(double seconds) override;
  void set_typing_cursor(const TypingCursor& cursor) override;
  void console_error(std::string_view text) override;
  FileStore& file_store() override { return files_; }

 private:
  static int on_key_down(int type, const EmscriptenKeyboardEvent* event, void* self);
  static int on_key_up(int type, const EmscriptenKeyboardEvent* event, void* self);
  static int on_resize(int type, const void* event, void* self);
  static int on_focus(int type, bool focused, void* self);
  static int on_visibility(int type, bool visible, void* self);
  bool key_down(const EmscriptenKeyboardEvent& event);  // true: the browser leaves the key

  // What the input host asks of the platform. The page's events come by themselves
  // while the game waits; the game controllers are read when the host asks.
  std::int64_t now_ns() override { return clock_.now_ns(); }
  std::int64_t next_picture_ns() override;
  void pump_events() override { gamepad_.follow(input_); }
  void wait_for_event(std::int64_t timeout_ns) override;
  void sleep_until_read(std::int64_t deadline_ns) override;
  void show_mark(const TypingCursor& mark, bool redraw) override;
  void show_paused(bool paused) override;
  void toggle_mute() override;

  int volume_;
  BrowserClock clock_;
  SlotPacer scroll_slots_{scroll_slots_per_s};
  WebCanvas canvas_;
  WebSpeaker speaker_{clock_};
  BrowserFileStore files_;
  InputHost input_;
  WebGamepad gamepad_;
};

}  // namespace platform::web
