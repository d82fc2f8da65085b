// The browser's platform: the canvas, the keyboard's events, the speaker through Web
// Audio, pacing on the page's animation frames, and files in the page's storage. The
// game's loop blocks as on the desktop; every wait gives the browser its turn
// (ASYNCIFY), and the page's events arrive meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/binding_table.h"
#include "platform/insertion_point.h"
#include "platform/pacing.h"
#include "platform/pending_input.h"
#include "platform/platform.h"
#include "platform/tape.h"
#include "platform/tape_input.h"
#include "platform/typematic_repeat.h"
#include "platform/web/browser_clock.h"
#include "platform/web/browser_file_store.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_speaker.h"

struct EmscriptenKeyboardEvent;

namespace platform::web {

class WebPlatform final : public Platform {
 public:
  // Keys from the keyboard and scores kept; or, given a tape, keys from the tape (Esc
  // leaves) on a scratch copy of the packed files. The bindings choose the keys that give
  // the game's keys.
  explicit WebPlatform(std::optional<Tape> replay, Bindings bindings = default_bindings());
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
  static int on_blur(int type, const void* event, void* self);
  bool key_down(const EmscriptenKeyboardEvent& event);  // true: the browser leaves the key
  InputState wait_replayed(InputSink& sink);
  double follow_insertion_point(double wait_ms);  // how long the mark stays as it is
  void add_repeated_stroke();
  double repeat_wait_ms(double wait_ms) const;  // at most until the next repeat is due

  BrowserClock clock_;
  SlotPacer frame_slots_{frame_slots_per_s};
  SlotPacer scroll_slots_{scroll_slots_per_s};
  std::optional<std::int64_t> claimed_slot_;  // the frame slot a key read claimed
  WebCanvas canvas_;
  InsertionPoint insertion_point_;
  WebSpeaker speaker_{clock_};
  std::unique_ptr<TapeInput> replay_;  // null: the keyboard plays
  BrowserFileStore files_;
  PendingInput pending_;  // what arrived since the game last asked
  Bindings bindings_;
  bool typing_line_ = false;  // a line is being entered: bound keys type their characters
  // The keyboard's own repeat, at the desktop's default delay and rate.
  TypematicRepeat repeat_{min_repeat_delay_ms, repeat_per_s(max_repeat_per_s, frame_slots_per_s)};
};

}  // namespace platform::web
