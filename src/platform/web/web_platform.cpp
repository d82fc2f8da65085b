#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/web/key_codes.h"

namespace platform::web {

namespace {
constexpr double ns_per_ms = 1e6;

// clang-format off
// The time of the page's next animation frame (ms of performance.now): the earliest a
// picture drawn now can be seen.
EM_JS(double, page_next_frame_time, (), {
  const frames = Module.trenchPage.frames;
  return frames.time + frames.interval;
});

// Waits for the first animation frame still to come that lies no more than half a frame
// before `slot_ms`, and returns its time.
EM_ASYNC_JS(double, page_wait_for_frame, (double slot_ms), {
  return await Module.trenchPage.frames.waitFor(slot_ms);
});

// A picture has gone out on the frame of `frame_ms`: the page notes its time and the
// digest of the page (for the tests and the page's own measurement).
EM_JS(void, page_picture_shown, (const std::uint8_t* pixels, int count, double frame_ms, int frame), {
  Module.trenchPage.pictureShown(HEAPU8.subarray(pixels, pixels + count), frame_ms, frame !== 0);
});

// Waits until an event wakes it (page_wake_waiter) or `timeout_ms` have passed.
EM_ASYNC_JS(void, page_wait_for_event, (double timeout_ms), {
  await Module.trenchPage.waitForEvent(timeout_ms);
});
EM_JS(void, page_wake_waiter, (), { Module.trenchPage.wakeWaiter(); });

// Whether the keys are the page's for now (its settings panel is open).
EM_JS(int, page_keeps_keys, (), { return Module.trenchPage.keysForPage() ? 1 : 0; });

// The note over the canvas while the game is paused.
EM_JS(void, page_show_paused, (int paused), { Module.trenchPage.showPaused(paused !== 0); });
// clang-format on

}  // namespace

namespace {
// An animation frame's time is known only to within a millisecond or so, and a page's
// timer comes later than a sleep does: a paced read keeps this much over its frames' cost.
constexpr std::int64_t read_spare_ns = 3'000'000;

InputOptions with_page_spare(InputOptions options) {
  options.read_spare_ns = read_spare_ns;
  return options;
}
}  // namespace

WebPlatform::WebPlatform(std::optional<Tape> replay, const InputOptions& options,
                         const PageSound& sound)
    : volume_(sound.volume),
      files_(!replay),
      input_(*this, with_page_spare(options), std::move(replay)) {
  speaker_.set_volume(sound.volume, sound.muted);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, on_key_down);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, on_key_up);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1,
                                 [](int type, const EmscriptenUiEvent*, void* self) {
                                   return on_resize(type, nullptr, self);
                                 });
  // The window's own focus only (not captured from the page's elements: a button or the
  // name field that gives its focus back leaves the page focused).
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 0,
                               [](int type, const EmscriptenFocusEvent*, void* self) {
                                 return on_focus(type, false, self);
                               });
  emscripten_set_focus_callback(
      EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 0,
      [](int type, const EmscriptenFocusEvent*, void* self) { return on_focus(type, true, self); });
  emscripten_set_visibilitychange_callback(
      this, 1, [](int type, const EmscriptenVisibilityChangeEvent* event, void* self) {
        return on_visibility(type, event->hidden == 0, self);
      });
}

WebPlatform::~WebPlatform() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, 1, nullptr);
}

// A frame or a scroll waits for its slot on the animation frames' clock, so the slots
// lie on the frames the browser shows and every picture goes out on the frame of its slot.
// A frame takes the slot its key read claimed, unless that claim has lapsed (it comes more
// than a slot late, after a title or a hidden tab).
void WebPlatform::show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
                       Show why) {
  if (why != Show::now) input_.hold_while_paused();
  double frame_ms = page_next_frame_time();
  const std::int64_t frame_now = clock_.ns_from_page_ms(frame_ms);
  if (why == Show::frame) {
    const std::int64_t slot = input_.frame_present_time(clock_.now_ns(), frame_now);
    frame_ms = page_wait_for_frame(clock_.page_ms_from_ns(slot));
  }
  if (why == Show::scroll) {
    frame_ms = page_wait_for_frame(clock_.page_ms_from_ns(scroll_slots_.next_slot(frame_now)));
  }
  canvas_.draw(pixels, width, height, palette);
  page_picture_shown(pixels, width * height, frame_ms, why == Show::frame ? 1 : 0);
}

InputState WebPlatform::poll_input(std::uint64_t read, InputSink& sink) {
  return input_.poll_input(read, sink);
}

InputState WebPlatform::wait_input(InputSink& sink) { return input_.wait_input(sink); }

void WebPlatform::set_typing_cursor(const TypingCursor& cursor) {
  input_.set_typing_cursor(cursor);
}

// Paced reads claim slots on the animation frames' clock, so the slots lie on frames.
std::int64_t WebPlatform::next_picture_ns() {
  return clock_.ns_from_page_ms(page_next_frame_time());
}

void WebPlatform::wait_for_event(std::int64_t timeout_ns) {
  page_wait_for_event(std::max(0.0, static_cast<double>(timeout_ns) / ns_per_ms));
}

// A page's timer that falls due just after a key press comes only after the next
// animation frame, which would leave the frame of the slot undrawn; so a key press wakes
// the read, which then takes the key at once.
void WebPlatform::sleep_until_read(std::int64_t deadline_ns) {
  const std::int64_t left_ns = deadline_ns - clock_.now_ns();
  if (left_ns > 0) page_wait_for_event(static_cast<double>(left_ns) / ns_per_ms);
}

// The mark is drawn afresh whenever it changes.
void WebPlatform::show_mark(const TypingCursor& mark, bool) { canvas_.set_mark(mark); }

void WebPlatform::toggle_mute() { speaker_.set_volume(volume_, !speaker_.muted(), true); }

void WebPlatform::show_paused(bool paused) {
  if (paused) speaker_.stop();
  page_show_paused(paused ? 1 : 0);
}

void WebPlatform::sleep_s(double seconds) {
  emscripten_sleep(static_cast<unsigned>(std::max(0.0, seconds * 1000)));
}

void WebPlatform::console_error(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

int WebPlatform::on_key_down(int, const EmscriptenKeyboardEvent* event, void* self) {
  return static_cast<WebPlatform*>(self)->key_down(*event) ? 0 : 1;
}

int WebPlatform::on_key_up(int, const EmscriptenKeyboardEvent* event, void* self) {
  static_cast<WebPlatform*>(self)->input_.release_key(key_number(event->code));
  return 0;
}

// A key let go while the page had no focus sends no key up: losing the focus lets go of
// every held key. Focus and sight wake a paused game's wait.
int WebPlatform::on_focus(int, bool focused, void* self) {
  static_cast<WebPlatform*>(self)->input_.set_focused(focused);
  page_wake_waiter();
  return 0;
}

int WebPlatform::on_visibility(int, bool visible, void* self) {
  static_cast<WebPlatform*>(self)->input_.set_visible(visible);
  page_wake_waiter();
  return 0;
}

int WebPlatform::on_resize(int, const void*, void* self) {
  static_cast<WebPlatform*>(self)->canvas_.redraw();
  return 0;
}

bool WebPlatform::key_down(const EmscriptenKeyboardEvent& event) {
  // Tab moves between the page's controls unless a line is being typed, which takes it;
  // Shift+Tab always does, so that the keyboard reaches them from the title as well.
  const bool tab = std::string_view(event.code) == "Tab";
  if (page_keeps_keys() != 0 || (tab && (event.shiftKey != 0 || !input_.typing_line()))) {
    return true;
  }
  speaker_.start_sound();  // a key press is a gesture: from now on the page may sound
  const KeyAction action =
      key_action({event.code, event.key, event.ctrlKey != 0, event.altKey != 0}, input_.bindings(),
                 input_.typing_line());
  // The keys that mean nothing to the game stay the browser's.
  const bool keeps = action.kind == KeyAction::Kind::none || action.browser_keeps;
  // The browser's own repeat is ignored: the game repeats a held key itself.
  if (event.repeat != 0 || input_.paused()) return keeps;
  input_.press_key(action, key_number(event.code));
  switch (action.kind) {
    case KeyAction::Kind::stroke:
    case KeyAction::Kind::break_key:
      break;
    case KeyAction::Kind::full_screen:
      canvas_.toggle_full_screen();
      break;
    case KeyAction::Kind::mute:  // the input host's
      break;
    case KeyAction::Kind::screenshot:  // the browser's: key_action never gives it
    case KeyAction::Kind::none:
      return true;
  }
  page_wake_waiter();
  return keeps;
}

}  // namespace platform::web
