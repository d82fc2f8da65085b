// The input side of a platform that a player plays at, alike on the desktop and in the
// browser: what arrived since the game last asked, the keyboard's own repeat, the
// insertion point of a line being typed, a tape replayed in place of the keys, the
// bindings, the pause, and paced reads that take their key as late as the frame's slot
// allows. A platform hands it its events as they come and gives it its clock and its
// ways of waiting (InputEvents); the host does the rest.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/input/binding_table.h"
#include "platform/input/insertion_point.h"
#include "platform/input/key_map.h"
#include "platform/input/pending_input.h"
#include "platform/input/typematic_repeat.h"
#include "platform/picture/late_read_pacer.h"
#include "platform/platform.h"
#include "platform/tapes/tape.h"
#include "platform/tapes/tape_input.h"

namespace platform {

// What a platform gives the input host. Every call comes on the game's thread.
class InputEvents {
 public:
  virtual std::int64_t now_ns() = 0;
  // The earliest time a picture drawn now can be seen, on the now_ns clock: where the
  // platform shows pictures on the display's refreshes, the next one; else now.
  virtual std::int64_t next_picture_ns() { return now_ns(); }
  // Takes in the events that have arrived, handing the host what they bring.
  virtual void pump_events() = 0;
  // Sleeps until an event may have arrived, or timeout_ns have passed.
  virtual void wait_for_event(std::int64_t timeout_ns) = 0;
  // A paced read's sleep until deadline_ns. A platform whose timers a key press can
  // hold up wakes at the press instead: the read then takes the key at once.
  virtual void sleep_until_read(std::int64_t deadline_ns) = 0;
  // The insertion point's mark as it stands now (mode none: none), drawn over the
  // picture; `redraw`: shown at once, else with the next picture.
  virtual void show_mark(const TypingCursor& mark, bool redraw) = 0;
  // The pause begins (the speaker silenced, the note shown over the picture) or ends.
  virtual void show_paused(bool paused) = 0;
  // The mute key was pressed: the sound off, or on again.
  virtual void toggle_mute() {}
  // A read numbered `read` takes what arrived (for a log of the reads).
  virtual void reading(std::uint64_t /*read*/) {}

 protected:
  ~InputEvents() = default;
};

struct InputOptions {
  int frames_per_s = default_frames_per_s;               // 0: no pacing
  int repeat_delay_ms = min_repeat_delay_ms;             // a held key's first repeat
  int repeat_per_s = max_repeat_per_s;                   // and its rate, at most the frames'
  bool pause_unfocused = true;                           // pause while the platform lacks the focus
  Bindings bindings = default_bindings();                // the inputs that give the game's keys
  std::int64_t read_spare_ns = LateReadPacer::spare_ns;  // a paced read's margin over its frames'
};

class InputHost {
 public:
  // Keys from the platform's keyboard, or from `replay` when one is given: then the tape's
  // rules release them (a waiting read after a short pause, so that typing can be
  // followed), and of the keyboard only Esc counts, to leave.
  InputHost(InputEvents& events, const InputOptions& options, std::optional<Tape> replay);
  InputHost(const InputHost&) = delete;
  InputHost& operator=(const InputHost&) = delete;

  // The platform's calls of the same names.
  InputState poll_input(std::uint64_t read, InputSink& sink);
  InputState wait_input(InputSink& sink);
  void set_typing_cursor(const TypingCursor& cursor);

  // A frame's picture is ready at now_ns: when to present it (see LateReadPacer).
  std::int64_t frame_present_time(std::int64_t now_ns, std::int64_t first_slot_ns) {
    return frame_pacer_.present_time(now_ns, first_slot_ns);
  }
  // While paused, holds until the pause is over (or a quit is asked for).
  void hold_while_paused();

  // What the platform's events bring.
  // A key went down, meaning `action` (from the shared key mapping, with bindings() and
  // typing_line()); `key` names it for the repeat. The window's own keys are left to
  // the platform.
  void press_key(const KeyAction& action, int key);
  void release_key(int key) { repeat_.release(key); }
  // Characters typed as text (code page 437), after the press of `key` where the text
  // is that key's own: then a one-character text is what the key repeats.
  void type_text(std::string_view codes, std::optional<int> key);
  // A controller's input pressed or let go: the game key bound to it, repeated while held.
  void controller_input(Input input, bool pressed);
  void request_quit() { pending_.request_quit(); }
  // The platform can be seen (not minimised or hidden), and has the keyboard's focus.
  // Losing either lets go of every held key, as no more is heard of them.
  void set_visible(bool visible);
  void set_focused(bool focused);

  const Bindings& bindings() const { return bindings_; }
  bool typing_line() const { return typing_line_; }
  bool replaying() const { return replay_ != nullptr; }
  bool paused() const { return !visible_ || (pause_unfocused_ && !focused_); }
  bool quit_requested() const { return pending_.quit_requested(); }

 private:
  void add_repeated_stroke();
  InputState wait_replayed(InputSink& sink);
  // Shows the mark as its blinking has it now; the ns until it next changes, at most max_ns.
  std::int64_t follow_insertion_point(std::int64_t max_ns);

  InputEvents& events_;
  LateReadPacer frame_pacer_;
  TypematicRepeat repeat_;
  InsertionPoint insertion_point_;
  std::unique_ptr<TapeInput> replay_;  // null: the keyboard plays
  Bindings bindings_;
  bool typing_line_ = false;  // a line is being entered: bound keys type their characters
  bool pause_unfocused_;
  bool visible_ = true;
  bool focused_ = true;
  PendingInput pending_;  // what arrived since the game last asked
};

}  // namespace platform
