#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "platform/key_press.h"
#include "platform/web/key_codes.h"

namespace platform::web {

namespace {
constexpr double wait_slice_ms = 50;  // how often a waiting read looks again
// How long before its slot a paced frame reads its key: time enough to draw the frame,
// and for a timer of a busy page to come late, before the slot's animation frame.
constexpr double late_read_margin_ms = 6;
constexpr std::int64_t frame_period_ns = ns_per_s / frame_slots_per_s;
constexpr double replay_typing_pause_ms = static_cast<double>(replay_typing_pause_ns) / 1e6;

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

// Sleeps until `page_ms` of the page's clock (not at all once that has passed).
EM_ASYNC_JS(void, page_sleep_until, (double page_ms), {
  const left = page_ms - performance.now();
  if (left > 0) await new Promise((resolve) => setTimeout(resolve, left));
});

// Waits until a key event wakes it (page_wake_waiter) or `timeout_ms` have passed.
EM_ASYNC_JS(void, page_wait_for_event, (double timeout_ms), {
  await Module.trenchPage.waitForEvent(timeout_ms);
});
EM_JS(void, page_wake_waiter, (), { Module.trenchPage.wakeWaiter(); });
// clang-format on

}  // namespace

WebPlatform::WebPlatform(std::optional<Tape> replay, Bindings bindings)
    : replay_(replay ? std::make_unique<TapeInput>(std::move(*replay)) : nullptr),
      files_(!replay_),
      bindings_(std::move(bindings)) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, on_key_down);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, on_key_up);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1,
                                 [](int type, const EmscriptenUiEvent*, void* self) {
                                   return on_resize(type, nullptr, self);
                                 });
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1,
                               [](int type, const EmscriptenFocusEvent*, void* self) {
                                 return on_blur(type, nullptr, self);
                               });
}

WebPlatform::~WebPlatform() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
}

// A frame or a scroll waits for its slot on the animation frames' clock, so the slots
// lie on the frames the browser shows and every picture goes out on the frame of its slot.
// A frame takes the slot its key read claimed, unless that claim has lapsed (it comes more
// than a slot late, after a title or a hidden tab).
void WebPlatform::show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
                       Show why) {
  double frame_ms = page_next_frame_time();
  const std::int64_t frame_now = clock_.ns_from_page_ms(frame_ms);
  if (why == Show::frame) {
    const bool claimed = claimed_slot_ && frame_now - *claimed_slot_ <= frame_period_ns;
    const std::int64_t slot = claimed ? *claimed_slot_ : frame_slots_.next_slot(frame_now);
    frame_ms = page_wait_for_frame(clock_.page_ms_from_ns(slot));
  }
  if (why == Show::scroll) {
    frame_ms = page_wait_for_frame(clock_.page_ms_from_ns(scroll_slots_.next_slot(frame_now)));
  }
  claimed_slot_.reset();
  canvas_.draw(pixels, width, height, palette);
  page_picture_shown(pixels, width * height, frame_ms, why == Show::frame ? 1 : 0);
}

// A frame's key read comes as late as its slot allows: it claims the next slot and waits
// until just before it, so a key struck meanwhile is on the slot's picture.
InputState WebPlatform::poll_input(std::uint64_t read, InputSink& sink) {
  claimed_slot_ = frame_slots_.next_slot(clock_.ns_from_page_ms(page_next_frame_time()));
  page_sleep_until(clock_.page_ms_from_ns(*claimed_slot_) - late_read_margin_ms);
  add_repeated_stroke();
  pending_.deliver(sink);
  return replay_ ? replay_->poll(read, sink) : InputState::more;
}

InputState WebPlatform::wait_input(InputSink& sink) {
  if (replay_) return wait_replayed(sink);
  for (;;) {
    add_repeated_stroke();
    if (pending_.deliver(sink)) return InputState::more;
    page_wait_for_event(follow_insertion_point(repeat_wait_ms(wait_slice_ms)));
  }
}

// What the keyboard's own repeat has due joins the strokes that arrived.
void WebPlatform::add_repeated_stroke() {
  if (std::optional<std::string> stroke = repeat_.due(clock_.now_ns())) {
    pending_.add_stroke(*stroke);
  }
}

double WebPlatform::repeat_wait_ms(double wait_ms) const {
  const std::optional<std::int64_t> due = repeat_.next_due_ns();
  if (!due) return wait_ms;
  return std::clamp(static_cast<double>(*due - clock_.now_ns()) / 1e6, 0.0, wait_ms);
}

void WebPlatform::set_typing_cursor(const TypingCursor& cursor) {
  typing_line_ = cursor.mode != TypingMode::none;
  const std::int64_t now = clock_.now_ns();
  insertion_point_.set(cursor, now);
  canvas_.set_mark(insertion_point_.mark(now));
}

// The mark blinks while a waiting read waits: it is drawn afresh whenever it changes.
double WebPlatform::follow_insertion_point(double wait_ms) {
  const std::int64_t now = clock_.now_ns();
  canvas_.set_mark(insertion_point_.mark(now));
  const double until_ms = static_cast<double>(insertion_point_.until_change_ns(now)) / 1e6;
  return std::clamp(until_ms, 1.0, wait_ms);
}

// The pause shows the page as it stands (a prompt, the name typed so far) before the
// next stroke; Esc keeps working meanwhile.
InputState WebPlatform::wait_replayed(InputSink& sink) {
  const double until_ms = emscripten_get_now() + replay_typing_pause_ms;
  for (double left = replay_typing_pause_ms; left > 0; left = until_ms - emscripten_get_now()) {
    if (pending_.deliver(sink)) return InputState::more;
    page_wait_for_event(std::min(left, wait_slice_ms));
  }
  return replay_->wait(sink);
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
  static_cast<WebPlatform*>(self)->repeat_.release(key_number(event->code));
  return 0;
}

// A key let go while the page had no focus sends no key up: nothing repeats any more.
int WebPlatform::on_blur(int, const void*, void* self) {
  static_cast<WebPlatform*>(self)->repeat_.release_all();
  return 0;
}

int WebPlatform::on_resize(int, const void*, void* self) {
  static_cast<WebPlatform*>(self)->canvas_.redraw();
  return 0;
}

bool WebPlatform::key_down(const EmscriptenKeyboardEvent& event) {
  speaker_.start_sound();  // a key press is a gesture: from now on the page may sound
  const KeyAction action = key_action(
      {event.code, event.key, event.ctrlKey != 0, event.altKey != 0}, bindings_, typing_line_);
  // The keys that mean nothing to the game stay the browser's.
  const bool keeps = action.kind == KeyAction::Kind::none || action.browser_keeps;
  // The browser's own repeat is ignored: the game repeats a held key itself.
  if (event.repeat != 0) return keeps;
  press_game_key(action, key_number(event.code), replay_ != nullptr, clock_.now_ns(), repeat_,
                 pending_);
  switch (action.kind) {
    case KeyAction::Kind::stroke:
    case KeyAction::Kind::break_key:
      break;
    case KeyAction::Kind::full_screen:
      canvas_.toggle_full_screen();
      break;
    case KeyAction::Kind::screenshot:  // the browser's: key_action never gives it
    case KeyAction::Kind::none:
      return true;
  }
  page_wake_waiter();
  return keeps;
}

}  // namespace platform::web
