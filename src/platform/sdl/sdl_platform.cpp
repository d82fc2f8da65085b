#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/key_press.h"
#include "platform/scale_modes.h"
#include "platform/sdl/controllers.h"
#include "platform/sdl/frame_log.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/quit_signals.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/test_controller.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11_loss.h"
#include "platform/tape_input.h"

namespace platform::sdl {

namespace {
constexpr int wait_slice_ms = 50;  // how soon a waiting read notices a signal

// Video drivers that show nothing. SDL falls back on them when no display can be reached;
// the game then runs unseen, waiting for keys that never come, so they count as no window
// unless SDL_VIDEODRIVER asks for one of them.
constexpr std::array<std::string_view, 3> invisible_video_drivers = {"offscreen", "dummy", "evdev"};

bool shows_nothing(const char* driver) {
  return driver != nullptr &&
         std::find(invisible_video_drivers.begin(), invisible_video_drivers.end(), driver) !=
             invisible_video_drivers.end();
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
    catch_quit_signals();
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

SdlPlatform::SdlPlatform(const SdlOptions& options) : SdlPlatform(options, nullptr) {}

SdlPlatform::SdlPlatform(const SdlOptions& options, Tape replay)
    : SdlPlatform(options, std::make_unique<TapeInput>(std::move(replay))) {}

SdlPlatform::SdlPlatform(const SdlOptions& options, std::unique_ptr<TapeInput> replay)
    : frame_pacer_(options.frames_per_s),
      scroll_slots_(options.frames_per_s * scroll_slots_per_frame_slot),
      library_(std::make_unique<SdlLibrary>()),
      window_(std::make_unique<Window>(
          WindowState{options.full_screen, options.width, options.height},
          scale_mode_named(options.scale), FrameLog::open(options.frame_log), options.icon)),
      speaker_(std::make_unique<Speaker>(clock_)),
      replay_(std::move(replay)),
      screenshot_folder_(std::filesystem::current_path()),
      repeat_(options.repeat_delay_ms, repeat_per_s(options.repeat_per_s, options.frames_per_s)),
      bindings_(options.bindings),
      pause_unfocused_(options.pause_unfocused) {
  window_opened_ = window_->state();
  if (!replay_) SDL_StartTextInput();
  // SDL's game-controller layer only for a player whose bindings name a controller input.
  if ((!replay_ && names_a_controller_input(bindings_)) || !options.test_controller.empty()) {
    controllers_ = std::make_unique<Controllers>();
  }
  if (!options.test_controller.empty()) {
    test_controller_ = std::make_unique<TestController>(options.test_controller);
  }
}

SdlPlatform::~SdlPlatform() = default;

void SdlPlatform::show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
                       Show why) {
  pump_events();
  if (why != Show::now) hold_while_paused();
  if (FrameLog* log = window_->frame_log()) {
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    log->page(show_name(why), {pixels, size});
  }
  window_->draw(pixels, width, height, palette);
  if (why == Show::frame) clock_.sleep_until(frame_pacer_.present_time(clock_.now_ns()));
  if (why == Show::scroll) clock_.sleep_until(scroll_slots_.next_slot(clock_.now_ns()));
  window_->present();
}

// The wait for the frame's slot comes before its key read, so the read takes every key
// struck until just before the picture has to be drawn.
InputState SdlPlatform::poll_input(std::uint64_t read, InputSink& sink) {
  clock_.sleep_until(frame_pacer_.read_time(clock_.now_ns()));
  pump_events();
  hold_while_paused();
  add_repeated_stroke();
  FrameLog* log = window_->frame_log();
  if (log == nullptr) return take_input(read, sink);
  log->read(read);
  LoggedSink logged(sink, *log);
  return take_input(read, logged);
}

InputState SdlPlatform::take_input(std::uint64_t read, InputSink& sink) {
  pending_.deliver(sink);
  return replay_ ? replay_->poll(read, sink) : InputState::more;
}

InputState SdlPlatform::wait_input(InputSink& sink) {
  if (replay_) return wait_replayed(sink);
  for (;;) {
    pump_events();
    hold_while_paused();
    add_repeated_stroke();
    if (pending_.deliver(sink)) return InputState::more;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, follow_insertion_point(repeat_wait_ms())) != 0) handle(event);
  }
}

// The pause shows the page as it stands (a prompt, the name typed so far) before the
// next stroke; the window's own keys and Esc keep working meanwhile.
InputState SdlPlatform::wait_replayed(InputSink& sink) {
  const std::int64_t until = clock_.now_ns() + replay_typing_pause_ns;
  do {
    pump_events();
    hold_while_paused();
    if (pending_.deliver(sink)) return InputState::more;
    const int slice_ms = follow_insertion_point(wait_slice_ms);
    clock_.sleep_for(std::min(until - clock_.now_ns(), std::int64_t{slice_ms} * 1'000'000));
  } while (clock_.now_ns() < until);
  return replay_->wait(sink);
}

// A waiting read sleeps until an event comes, the next repeated stroke is due, or a slice
// has passed (to notice a signal).
int SdlPlatform::repeat_wait_ms() const {
  const std::optional<std::int64_t> due = repeat_.next_due_ns();
  return due ? wait_ms_for(*due - clock_.now_ns(), wait_slice_ms) : wait_slice_ms;
}

void SdlPlatform::speaker_play(Note note) { speaker_->play(note); }
void SdlPlatform::speaker_stop() { speaker_->stop(); }
SpeakerStatus SdlPlatform::speaker_status() { return speaker_->status(); }

void SdlPlatform::sleep_s(double seconds) {
  clock_.sleep_for(static_cast<std::int64_t>(seconds * static_cast<double>(ns_per_s)));
}

void SdlPlatform::set_typing_cursor(const TypingCursor& cursor) {
  typing_line_ = cursor.mode != TypingMode::none;
  const std::int64_t now = clock_.now_ns();
  insertion_point_.set(cursor, now);
  window_->set_mark(insertion_point_.mark(now));
}

int SdlPlatform::follow_insertion_point(int wait_ms) {
  const std::int64_t now = clock_.now_ns();
  window_->set_mark(insertion_point_.mark(now));
  if (!window_->mark_drawn()) window_->redraw();
  return wait_ms_for(insertion_point_.until_change_ns(now), wait_ms);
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

WindowState SdlPlatform::window_now() const { return window_->state(); }

void SdlPlatform::pump_events() {
  if (test_controller_) test_controller_->play(clock_.now_ns(), window_->frame_log());
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  window_->follow_size();
  follow_pointer();
  follow_title_note();
  if (quit_signal_caught() || x11_window_lost()) pending_.request_quit();
}

void SdlPlatform::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      pending_.request_quit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        pending_.request_quit();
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
      repeat_.release(event.key.keysym.scancode);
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
      minimised_ = true;
      repeat_.release_all();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      unfocused_ = true;
      repeat_.release_all();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      unfocused_ = false;
      break;
    default:
      break;
  }
}

bool SdlPlatform::paused() const { return minimised_ || (pause_unfocused_ && unfocused_); }

// While the window is minimised or hidden, or (by the setting) has lost the keyboard
// focus, the game holds where it is: no pictures, no key reads, the speaker silent, and
// the note over the last picture. It holds between a picture and the next key read, so a
// paused game goes on exactly where it stopped. Keys struck meanwhile are not the game's;
// closing the window or a signal ends the hold (and then the game).
void SdlPlatform::hold_while_paused() {
  if (!paused() || pending_.quit_requested()) return;
  speaker_->stop();
  window_->show_paused(true);
  while (paused() && !pending_.quit_requested()) {
    SDL_WaitEventTimeout(nullptr, wait_slice_ms);  // until an event comes, leaving it queued
    pump_events();
  }
  window_->show_paused(false);
}

// The desktop's repeat is ignored, and the text it types with it: the game repeats a held
// key itself. A key with a character types it as text right after its press, and then
// that text is what the key repeats, unless the key gave the game key bound to it.
void SdlPlatform::key_down(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0 || paused()) {
    text_key_.reset();
    drop_text_ = true;
    return;
  }
  text_key_.reset();
  KeyAction action = key_action(key, bindings_, typing_line_);
  drop_text_ = action.bound;  // the key gave its binding, not its character
  const int scancode = key.keysym.scancode;
  press_game_key(action, scancode, replay_ != nullptr, clock_.now_ns(), repeat_, pending_);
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
    case KeyAction::Kind::none:
      text_key_ = scancode;
      break;
  }
}

void SdlPlatform::text_typed(const char* utf8) {
  if (replay_ || drop_text_ || paused() || text_belongs_to_control_key(SDL_GetModState())) return;
  const std::string codes = cp437_from_utf8(utf8);
  for (const char code : codes) pending_.add_stroke(std::string(1, code));
  if (text_key_ && codes.size() == 1) repeat_.press(*text_key_, codes, clock_.now_ns());
  text_key_.reset();
}

void SdlPlatform::controller_event(const SDL_Event& event) {
  std::vector<InputChange> changes;
  if (!controllers_->handle(event, changes)) return;
  for (const InputChange& change : changes) controller_input(change);
  if (controllers_->name() != controller_shown_) show_controller();
}

// A controller's button or stick way gives the game key bound to it and repeats it
// while held, as a key does.
void SdlPlatform::controller_input(const InputChange& change) {
  const int key = change.input.id();
  if (!change.pressed || paused()) {  // what is pressed during a pause is not the game's
    repeat_.release(key);
    return;
  }
  const std::optional<GameKey> game_key = bound_key(bindings_, change.input);
  const std::string stroke = game_key ? game_key_stroke(*game_key, false) : std::string();
  if (replay_) {
    if (game_key == GameKey::esc) pending_.request_quit();
    return;
  }
  repeat_.press(key, stroke, clock_.now_ns());
  if (!stroke.empty()) pending_.add_stroke(stroke);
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

// "trench", the note after a dash, and the controller played. The dash is ASCII: a
// window system without a UTF-8 locale shows no other title.
void SdlPlatform::show_title() {
  std::string title(window_title);
  if (!note_shown_.empty()) title += " - " + note_shown_;
  if (!controller_shown_.empty()) title += " (controller: " + controller_shown_ + ")";
  window_->set_title(title);
}

// What the keyboard's own repeat has due joins the strokes that arrived.
void SdlPlatform::add_repeated_stroke() {
  if (std::optional<std::string> stroke = repeat_.due(clock_.now_ns())) {
    pending_.add_stroke(*stroke);
  }
}

void SdlPlatform::save_screenshot() {
  if (window_->pixels().empty()) return;
  try {
    const auto paths =
        platform::sdl::save_screenshot(screenshot_folder_, window_->pixels(), window_->width(),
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
