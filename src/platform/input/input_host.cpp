#include "platform/input/input_host.h"

#include <algorithm>
#include <string>

#include "platform/keys/pc_keys.h"

namespace platform {

namespace {
constexpr std::int64_t wait_slice_ns = 50'000'000;  // how soon a waiting read notices a signal
}  // namespace

InputHost::InputHost(InputEvents& events, const InputOptions& options, std::optional<Tape> replay)
    : events_(events),
      frame_pacer_(options.frames_per_s, options.read_spare_ns),
      repeat_(options.repeat_delay_ms, repeat_per_s(options.repeat_per_s, options.frames_per_s)),
      replay_(replay ? std::make_unique<TapeInput>(std::move(*replay)) : nullptr),
      bindings_(options.bindings),
      pause_unfocused_(options.pause_unfocused) {}

// The wait for the frame's slot comes before its key read, so the read takes every key
// struck until just before the picture has to be drawn.
InputState InputHost::poll_input(std::uint64_t read, InputSink& sink) {
  events_.sleep_until_read(frame_pacer_.read_time(events_.next_picture_ns()));
  events_.pump_events();
  hold_while_paused();
  add_repeated_stroke();
  events_.reading(read);
  pending_.deliver(sink);
  return replay_ ? replay_->poll(read, sink) : InputState::more;
}

// A waiting read sleeps until an event comes, the next repeated stroke is due, the mark
// blinks, or a slice has passed (to notice a signal).
InputState InputHost::wait_input(InputSink& sink) {
  if (replay_) return wait_replayed(sink);
  for (;;) {
    events_.pump_events();
    hold_while_paused();
    add_repeated_stroke();
    if (pending_.deliver(sink)) return InputState::more;
    std::int64_t wait_ns = wait_slice_ns;
    if (const std::optional<std::int64_t> due = repeat_.next_due_ns()) {
      wait_ns = std::clamp<std::int64_t>(*due - events_.now_ns(), 0, wait_ns);
    }
    events_.wait_for_event(follow_insertion_point(wait_ns));
  }
}

// The pause shows the page as it stands (a prompt, the name typed so far) before the
// next stroke; the platform's own keys and Esc keep working meanwhile.
InputState InputHost::wait_replayed(InputSink& sink) {
  const std::int64_t until = events_.now_ns() + replay_typing_pause_ns;
  for (std::int64_t left = replay_typing_pause_ns; left > 0; left = until - events_.now_ns()) {
    events_.pump_events();
    hold_while_paused();
    if (pending_.deliver(sink)) return InputState::more;
    events_.wait_for_event(follow_insertion_point(std::min(left, wait_slice_ns)));
  }
  return replay_->wait(sink);
}

void InputHost::set_typing_cursor(const TypingCursor& cursor) {
  typing_line_ = cursor.mode != TypingMode::none;
  const std::int64_t now = events_.now_ns();
  insertion_point_.set(cursor, now);
  events_.show_mark(insertion_point_.mark(now), false);
}

std::int64_t InputHost::follow_insertion_point(std::int64_t max_ns) {
  const std::int64_t now = events_.now_ns();
  events_.show_mark(insertion_point_.mark(now), true);
  return std::min(insertion_point_.until_change_ns(now), max_ns);
}

// While the platform is minimised or hidden, or (by the setting) has lost the keyboard
// focus, the game holds where it is: no pictures, no key reads, the speaker silent, and
// the note over the last picture. It holds between a picture and the next key read, so a
// paused game goes on exactly where it stopped. Keys struck meanwhile are not the game's;
// a quit request ends the hold (and then the game).
void InputHost::hold_while_paused() {
  if (!paused() || pending_.quit_requested()) return;
  events_.show_paused(true);
  while (paused() && !pending_.quit_requested()) {
    events_.wait_for_event(wait_slice_ns);
    events_.pump_events();
  }
  events_.show_paused(false);
}

// A key press takes the game's repeat over (one that types no stroke just stops it) and
// makes its stroke or Ctrl+Break pending; while a tape plays, the keys come from the tape
// and Esc only asks to leave.
void InputHost::press_key(const KeyAction& action, int key) {
  using Kind = KeyAction::Kind;
  if (paused()) return;
  if (action.kind == Kind::mute) {
    events_.toggle_mute();
    return;
  }
  if (replay_) {
    if (action.kind == Kind::stroke && action.bytes == pc::character(pc::esc)) request_quit();
    return;
  }
  repeat_.press(key, action.kind == Kind::stroke ? action.bytes : "", events_.now_ns());
  if (action.kind == Kind::stroke) pending_.add_stroke(action.bytes);
  if (action.kind == Kind::break_key) pending_.press_break();
}

void InputHost::type_text(std::string_view codes, std::optional<int> key) {
  if (replay_ || paused()) return;
  for (const char code : codes) pending_.add_stroke(std::string(1, code));
  if (key && codes.size() == 1) repeat_.press(*key, std::string(codes), events_.now_ns());
}

void InputHost::controller_input(Input input, bool pressed) {
  const int key = input.id();
  if (!pressed || paused()) {  // what is pressed during a pause is not the game's
    repeat_.release(key);
    return;
  }
  const std::optional<GameKey> game_key = bound_key(bindings_, input);
  if (game_key == GameKey::mute) {
    events_.toggle_mute();
    return;
  }
  const std::string stroke = game_key ? game_key_stroke(*game_key, false) : std::string();
  if (replay_) {
    if (game_key == GameKey::esc) request_quit();
    return;
  }
  repeat_.press(key, stroke, events_.now_ns());
  if (!stroke.empty()) pending_.add_stroke(stroke);
}

void InputHost::set_visible(bool visible) {
  visible_ = visible;
  if (!visible) repeat_.release_all();
}

void InputHost::set_focused(bool focused) {
  focused_ = focused;
  if (!focused) repeat_.release_all();
}

// What the keyboard's own repeat has due joins the strokes that arrived.
void InputHost::add_repeated_stroke() {
  if (std::optional<std::string> stroke = repeat_.due(events_.now_ns())) {
    pending_.add_stroke(*stroke);
  }
}

}  // namespace platform
