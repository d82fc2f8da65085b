// The player's platform: a window, the keyboard, the speaker through the sound
// device, and a clock that paces the shown pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/input/binding_table.h"
#include "platform/input/input_host.h"
#include "platform/input/pointer.h"
#include "platform/input/typematic_repeat.h"
#include "platform/native/native_file_store.h"
#include "platform/picture/pacing.h"
#include "platform/platform.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/window_options.h"
#include "platform/sound/volume.h"
#include "platform/tapes/tape.h"
#include "platform/title_note.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace platform::sdl {

class Window;
class Speaker;
class Controllers;
class TestController;
struct InputChange;
struct SdlLibrary;

// What the player's settings choose for this platform.
struct SdlOptions {
  bool full_screen = false;
  int width = 0;  // the window's opening size; 0 x 0: as large as fits, up to 960 x 720
  int height = 0;
  int frames_per_s = default_frames_per_s;    // 0: no pacing
  std::string_view scale;                     // a scaling mode's name; any other: the default
  std::string frame_log;                      // a file for the frame log; empty: none
  int repeat_delay_ms = min_repeat_delay_ms;  // a held key's first repeat
  int repeat_per_s = max_repeat_per_s;        // and its rate, at most the frames'
  bool pause_unfocused = true;                // pause while the window has lost the keyboard focus
  int volume = max_volume;                    // the sound's volume in percent
  bool muted = false;                         // the sound off until the mute key
  Bindings bindings = default_bindings();     // the inputs that give the game's keys
  std::string test_controller;                // a scripted controller's script; empty: none
  Icon icon;                                  // the window's icon; empty: none
  std::filesystem::path game_folder;        // where the game's files are; empty: the working folder
  std::filesystem::path screenshot_folder;  // where F12 saves; empty: the working folder
  std::span<const std::string_view> game_files;  // what the frame log never writes over
  // Called on the game's thread when the player has changed full screen or mute (at once) or the
  // window's size (once it has rested a quarter of a second, and at the end) since the
  // last call (or the opening). It never waits: false when it could not take the change
  // now (another program holds the settings file's lock), to be called again after the
  // next frame.
  std::function<bool(const WindowState& before, const WindowState& now)> window_changed;
  // Called when the connection to the display is lost, just before the program ends
  // there (the window system gives no way back into the game).
  std::function<void()> display_lost;
};

class SdlPlatform final : public Platform, private InputEvents {
 public:
  // Both throw std::runtime_error when no window can be opened.
  explicit SdlPlatform(const SdlOptions& options);  // keys from the keyboard
  // Keys from the tape, released by the tape's rules (a waiting read after a short
  // pause, so that typing can be followed); the keyboard's Esc asks to end.
  SdlPlatform(const SdlOptions& options, Tape replay);
  ~SdlPlatform() override;

  void show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
            Show why) override;
  InputState poll_input(std::uint64_t read, InputSink& sink) override;
  InputState wait_input(InputSink& sink) override;
  void speaker_play(Note note) override;
  void speaker_stop() override;
  SpeakerStatus speaker_status() override;
  void sleep_s(double seconds) override;
  void set_typing_cursor(const TypingCursor& cursor) override;
  void console_error(std::string_view text) override;
  FileStore& file_store() override { return files_; }

  // The window's title shows the note's text after the game's name from now on, each
  // change between frames; the note must outlive the platform.
  void show_in_title(TitleNote& note) { title_note_ = &note; }

  // Full screen or not and the size outside it, as it is now.
  WindowState window_now() const;

 private:
  SdlPlatform(const SdlOptions& options, std::optional<Tape> replay);
  // What the input host asks of the platform.
  std::int64_t now_ns() override { return clock_.now_ns(); }
  void pump_events() override;
  void wait_for_event(std::int64_t timeout_ns) override;
  void sleep_until_read(std::int64_t deadline_ns) override { clock_.sleep_until(deadline_ns); }
  void show_mark(const TypingCursor& mark, bool redraw) override;
  void show_paused(bool paused) override;
  void toggle_mute() override;
  // The window's state with the sound's.
  WindowState state_now() const;
  void reading(std::uint64_t read) override;

  void handle(const SDL_Event& event);
  void follow_window_state(std::uint8_t what);
  void key_down(const SDL_KeyboardEvent& key);
  void text_typed(const char* utf8);
  void controller_event(const SDL_Event& event);
  void show_controller();  // in the window's title and the frame log
  void follow_title_note();
  void tell_of_silence();
  void follow_silence_note();
  void show_title();
  void save_screenshot();  // F12: the visible page into the screenshot folder
  void follow_pointer();
  void tell_window_change(bool rested = false);  // rested: tell whatever changed now

  native::NativeFileStore files_;  // the game's files, in its folder
  Clock clock_;
  SlotPacer scroll_slots_;
  std::unique_ptr<SdlLibrary> library_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Controllers> controllers_;         // null: none wanted, or not yet started
  bool controllers_wanted_ = false;                  // a binding names a controller input
  std::unique_ptr<TestController> test_controller_;  // null: none
  std::string controller_shown_;                     // the name in the title; empty: none
  TitleNote* title_note_ = nullptr;                  // null: none
  std::string note_shown_;                           // its text in the title; empty: none
  std::int64_t silence_noted_until_ns_ = 0;          // "no sound device" in the title; 0: not
  std::filesystem::path screenshot_folder_;
  WindowState window_told_;  // as window_changed last heard of it
  int volume_;
  bool muted_;
  WindowState window_seen_;  // as it was last seen, since seen_at_ns_
  std::int64_t seen_at_ns_ = 0;
  std::function<bool(const WindowState&, const WindowState&)> window_changed_;
  PointerHider pointer_;
  bool pointer_hidden_ = false;
  std::optional<int> text_key_;  // the key just pressed, whose text may follow
  bool drop_text_ = false;       // the text that follows comes of the desktop's repeat
  InputHost input_;
};

}  // namespace platform::sdl
