#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/input/cp437.h"
#include "platform/native/folders.h"
#include "platform/native/quit_signals.h"
#include "platform/picture/frame_log.h"
#include "platform/picture/scale_modes.h"
#include "platform/png/screenshot.h"
#include "platform/sdl/controllers.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/test_controller.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11_loss.h"

namespace platform::sdl {

namespace {
constexpr std::int64_t silence_note_ns = 10 * ns_per_s;  // how long the title tells of it
constexpr std::int64_t window_rest_ns = ns_per_s / 4;    // a new size this still is told

// A wait that wakes this much later than asked (a busy machine) is noted in the frame
// log: the tone waits keep a frame's notes one sound only if they wake within a few
// milliseconds, so the log says why two of them came apart.
constexpr std::int64_t late_wake_note_ns = 2'000'000;

// Video drivers that show nothing. SDL falls back on them when no display can be reached;
// the game then runs unseen, waiting for keys that never come, so they count as no window
// unless SDL_VIDEODRIVER asks for one of them.
constexpr std::array<std::string_view, 3> invisible_video_drivers = {"offscreen", "dummy", "evdev"};

bool shows_nothing(const char* driver) {
  return driver != nullptr &&
         std::find(invisible_video_drivers.begin(), invisible_video_drivers.end(), driver) !=
             invisible_video_drivers.end();
}

InputOptions input_options(const SdlOptions& options) {
  return {.frames_per_s = options.frames_per_s,
          .repeat_delay_ms = options.repeat_delay_ms,
          .repeat_per_s = options.repeat_per_s,
          .pause_unfocused = options.pause_unfocused,
          .bindings = options.bindings};
}

bool names_a_controller_input(const Bindings& bindings) {
  for (const std::vector<Input>& inputs : bindings) {
    for (const Input input : inputs) {
      if (input.device != Device::key) return true;
    }
  }
  return false;
}

std::string_view show_name(Show why) {
  switch (why) {
    case Show::frame:
      return "frame";
    case Show::scroll:
      return "scroll";
    case Show::now:
      break;
  }
  return "now";
}

// Passes what a read takes on to the devices, noting each stroke in the frame log.
class LoggedSink final : public InputSink {
 public:
  LoggedSink(InputSink& devices, FrameLog& log) : devices_(devices), log_(log) {}
  void key_stroke(std::string_view bytes) override {
    log_.stroke(bytes);
    devices_.key_stroke(bytes);
  }
  void break_pressed() override { devices_.break_pressed(); }
  void quit_requested() override { devices_.quit_requested(); }

 private:
  InputSink& devices_;
  FrameLog& log_;
};
}  // namespace

// SDL itself: started before and stopped after everything that uses it.
struct SdlLibrary {
  SdlLibrary() {
    // SIGINT and SIGTERM are ours from the start, and presenting never waits for vsync.
    // Xlib's handlers are ours before SDL wraps them, and again once SDL lets them go.
    native::catch_quit_signals();
    catch_x11_loss();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
    }
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr &&
        shows_nothing(SDL_GetCurrentVideoDriver())) {
      SDL_Quit();
      throw std::runtime_error(
          "no display to open a window on (DISPLAY or WAYLAND_DISPLAY unset?)");
    }
  }
  ~SdlLibrary() { SDL_Quit(); }
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

SdlPlatform::SdlPlatform(const SdlOptions& options) : SdlPlatform(options, std::nullopt) {}

SdlPlatform::SdlPlatform(const SdlOptions& options, Tape replay)
    : SdlPlatform(options, std::optional<Tape>(std::move(replay))) {}

SdlPlatform::SdlPlatform(const SdlOptions& options, std::optional<Tape> replay)
    : files_(options.game_folder),
      scroll_slots_(options.frames_per_s * scroll_slots_per_frame_slot),
      library_(std::make_unique<SdlLibrary>()),
      window_(std::make_unique<Window>(
          WindowState{options.full_screen, options.width, options.height},
          scale_mode_named(options.scale),
          FrameLog::open(options.frame_log, files_, options.game_files), options.icon)),
      speaker_(std::make_unique<Speaker>(clock_)),
      screenshot_folder_(options.screenshot_folder.empty() ? native::working_folder()
                                                           : options.screenshot_folder),
      input_(*this, input_options(options), std::move(replay)) {
  volume_ = options.volume;
  muted_ = options.muted;
  speaker_->set_volume(volume_, muted_);
  window_told_ = window_seen_ = state_now();
  window_changed_ = options.window_changed;
  // The window's last change is told before the program ends there too.
  on_display_lost([this, lost = options.display_lost] {
    tell_window_change(true);
    if (lost) lost();
  });
  if (!input_.replaying()) SDL_StartTextInput();
  // SDL's game-controller layer only for a player whose bindings name a controller input,
  // and started once the first picture is shown: it takes a few milliseconds that the
  // start need not wait for, and pads already plugged in arrive as added devices then.
  // A test's scripted controller plugs into it as it is made.
  controllers_wanted_ = !input_.replaying() && names_a_controller_input(options.bindings);
  if (!options.test_controller.empty()) {
    controllers_ = std::make_unique<Controllers>();
    test_controller_ = std::make_unique<TestController>(options.test_controller, files_);
  }
  if (!speaker_->silent_because().empty()) tell_of_silence();
}

SdlPlatform::~SdlPlatform() {
  on_display_lost(nullptr);
  tell_window_change(true);
}

void SdlPlatform::show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
                       Show why) {
  pump_events();
  if (why != Show::now) input_.hold_while_paused();
  if (FrameLog* log = window_->frame_log()) {
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    log->page(show_name(why), {pixels, size});
  }
  window_->draw(pixels, width, height, palette);
  if (why == Show::frame) {
    const std::int64_t now = clock_.now_ns();
    clock_.sleep_until(input_.frame_present_time(now, now));
  }
  if (why == Show::scroll) clock_.sleep_until(scroll_slots_.next_slot(clock_.now_ns()));
  window_->present();
  if (controllers_wanted_ && !controllers_) controllers_ = std::make_unique<Controllers>();
}

InputState SdlPlatform::poll_input(std::uint64_t read, InputSink& sink) {
  FrameLog* log = window_->frame_log();
  if (log == nullptr) return input_.poll_input(read, sink);
  LoggedSink logged(sink, *log);
  return input_.poll_input(read, logged);
}

InputState SdlPlatform::wait_input(InputSink& sink) { return input_.wait_input(sink); }

void SdlPlatform::reading(std::uint64_t read) {
  if (FrameLog* log = window_->frame_log()) log->read(read);
}

// Until an event comes, leaving it queued for the next pump.
void SdlPlatform::wait_for_event(std::int64_t timeout_ns) {
  SDL_WaitEventTimeout(nullptr, wait_ms_for(timeout_ns, std::numeric_limits<int>::max()));
}

void SdlPlatform::speaker_play(Note note) { speaker_->play(note); }
void SdlPlatform::speaker_stop() { speaker_->stop(); }
SpeakerStatus SdlPlatform::speaker_status() { return speaker_->status(); }

void SdlPlatform::sleep_s(double seconds) {
  const auto ns = static_cast<std::int64_t>(seconds * static_cast<double>(ns_per_s));
  FrameLog* log = window_->frame_log();
  if (log == nullptr) {
    clock_.sleep_for(ns);
    return;
  }
  const std::int64_t due_ns = moment_now().wall_ns + ns;
  clock_.sleep_for(ns);
  const std::int64_t woke_ns = moment_now().wall_ns;
  if (woke_ns - due_ns >= late_wake_note_ns) {
    log->note("late wake " + std::to_string(woke_ns - due_ns) + " at " + std::to_string(woke_ns));
  }
}

void SdlPlatform::set_typing_cursor(const TypingCursor& cursor) {
  input_.set_typing_cursor(cursor);
}

void SdlPlatform::show_mark(const TypingCursor& mark, bool redraw) {
  window_->set_mark(mark);
  if (redraw && !window_->mark_drawn()) window_->redraw();
}

void SdlPlatform::follow_pointer() {
  const bool hide = pointer_.hidden(clock_.now_ns(), window_->full_screen());
  if (hide == pointer_hidden_) return;
  SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
  pointer_hidden_ = hide;
}

void SdlPlatform::console_error(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

WindowState SdlPlatform::window_now() const { return state_now(); }

WindowState SdlPlatform::state_now() const {
  WindowState state = window_->state();
  state.muted = muted_;
  return state;
}

// The mute key: the sound off or on again, remembered as full screen is.
void SdlPlatform::toggle_mute() {
  muted_ = !muted_;
  speaker_->set_volume(volume_, muted_);
  tell_window_change(true);
}

// Full screen is told at once; a new size once it has rested a moment, so that a drag is
// one rewrite rather than one a frame (each syncs the disk: 13 ms measured here).
void SdlPlatform::tell_window_change(bool rested) {
  const WindowState now = state_now();
  const std::int64_t now_ns = clock_.now_ns();
  if (!(now == window_seen_)) {
    window_seen_ = now;
    seen_at_ns_ = now_ns;
  }
  if (!window_changed_ || now == window_told_) return;
  if (!rested && now.full_screen == window_told_.full_screen && now.muted == window_told_.muted &&
      now_ns - seen_at_ns_ < window_rest_ns) {
    return;
  }
  if (window_changed_(window_told_, now)) window_told_ = now;
}

void SdlPlatform::pump_events() {
  if (test_controller_) test_controller_->play(clock_.now_ns(), window_->frame_log());
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  window_->follow_size();
  tell_window_change();
  follow_pointer();
  follow_title_note();
  follow_silence_note();
  if (native::quit_signal_caught() || x11_window_lost()) input_.request_quit();
}

void SdlPlatform::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      input_.request_quit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        input_.request_quit();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_->redraw();
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_->resized();
        window_->redraw();
      } else {
        follow_window_state(event.window.event);
      }
      break;
    case SDL_MOUSEMOTION:
      pointer_.moved(clock_.now_ns());
      break;
    case SDL_RENDER_TARGETS_RESET:
      window_->redraw();
      break;
    case SDL_RENDER_DEVICE_RESET:
      window_->rebuild_textures();
      break;
    case SDL_KEYDOWN:
      key_down(event.key);
      break;
    case SDL_KEYUP:
      input_.release_key(event.key.keysym.scancode);
      text_key_.reset();
      break;
    case SDL_TEXTINPUT:
      text_typed(event.text.text);
      break;
    default:
      if (controllers_) controller_event(event);
      break;
  }
}

// Whether the window can be seen and has the keyboard: what pausing goes by. Losing
// either lets go of every held key, as the window hears no more of them.
void SdlPlatform::follow_window_state(std::uint8_t what) {
  switch (what) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      input_.set_visible(false);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      input_.set_visible(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.set_focused(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      input_.set_focused(true);
      break;
    default:
      break;
  }
}

// The pause's note over the picture, and the speaker silent meanwhile.
void SdlPlatform::show_paused(bool paused) {
  if (paused) speaker_->stop();
  window_->show_paused(paused);
}

// The desktop's repeat is ignored, and the text it types with it: the game repeats a held
// key itself. A key with a character types it as text right after its press, and then
// that text is what the key repeats, unless the key gave the game key bound to it.
void SdlPlatform::key_down(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0 || input_.paused()) {
    text_key_.reset();
    drop_text_ = true;
    return;
  }
  text_key_.reset();
  KeyAction action = key_action(key, input_.bindings(), input_.typing_line());
  drop_text_ = action.bound;  // the key gave its binding, not its character
  const int scancode = key.keysym.scancode;
  input_.press_key(action, scancode);
  switch (action.kind) {
    case KeyAction::Kind::stroke:
    case KeyAction::Kind::break_key:
      break;
    case KeyAction::Kind::full_screen:
      window_->toggle_full_screen();
      break;
    case KeyAction::Kind::screenshot:
      save_screenshot();
      break;
    case KeyAction::Kind::mute:  // the input host's
      break;
    case KeyAction::Kind::none:
      text_key_ = scancode;
      break;
  }
}

void SdlPlatform::text_typed(const char* utf8) {
  if (drop_text_ || text_belongs_to_control_key(SDL_GetModState())) return;
  input_.type_text(cp437_from_utf8(utf8), text_key_);
  text_key_.reset();
}

void SdlPlatform::controller_event(const SDL_Event& event) {
  std::vector<InputChange> changes;
  if (!controllers_->handle(event, changes)) return;
  for (const InputChange& change : changes) input_.controller_input(change.input, change.pressed);
  if (controllers_->name() != controller_shown_) show_controller();
}

void SdlPlatform::show_controller() {
  controller_shown_ = controllers_->name();
  show_title();
  if (FrameLog* log = window_->frame_log()) {
    log->note("controller " + (controller_shown_.empty() ? "none" : controller_shown_) + " at " +
              std::to_string(moment_now().wall_ns));
  }
}

void SdlPlatform::follow_title_note() {
  if (title_note_ == nullptr) return;
  std::optional<std::string> text = title_note_->change();
  if (!text) return;
  note_shown_ = std::move(*text);
  show_title();
  if (FrameLog* log = window_->frame_log()) {
    log->note("title " + note_shown_ + " at " + std::to_string(moment_now().wall_ns));
  }
}

// Without a sound device the game plays in silence. The player hears of it once: on
// standard error, and for a while in the window's title, which a player who started
// the game from the desktop menu sees.
void SdlPlatform::tell_of_silence() {
  console_error("trench: no sound device (" + speaker_->silent_because() +
                "); the game plays without sound\n");
  silence_noted_until_ns_ = clock_.now_ns() + silence_note_ns;
  show_title();
  if (FrameLog* log = window_->frame_log()) log->note("sound none: " + speaker_->silent_because());
}

void SdlPlatform::follow_silence_note() {
  if (silence_noted_until_ns_ == 0 || clock_.now_ns() < silence_noted_until_ns_) return;
  silence_noted_until_ns_ = 0;
  show_title();
}

// "trench", the note after a dash, and the controller played. The dash is ASCII: a
// window system without a UTF-8 locale shows no other title.
void SdlPlatform::show_title() {
  std::string title(window_title);
  if (!note_shown_.empty()) title += " - " + note_shown_;
  if (silence_noted_until_ns_ != 0) title += " (no sound device)";
  if (!controller_shown_.empty()) title += " (controller: " + controller_shown_ + ")";
  window_->set_title(title);
}

void SdlPlatform::save_screenshot() {
  if (window_->pixels().empty()) return;
  try {
    const auto paths =
        platform::save_screenshot(screenshot_folder_, window_->pixels(), window_->width(),
                                  window_->height(), window_->palette());
    std::string names;
    for (const auto& path : paths) names += ' ' + path.filename().string();
    std::printf("Saved%s\n", names.c_str());
    std::fflush(stdout);
  } catch (const std::exception& failure) {
    console_error(std::string("trench: cannot save a screenshot: ") + failure.what() + "\n");
  }
}

}  // namespace platform::sdl
