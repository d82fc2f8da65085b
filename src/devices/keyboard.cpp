// The key queue: strokes delivered by the platform, read one at a time.
#include "devices/keyboard.h"

#include <algorithm>

#include "devices/screen.h"
#include "devices/tones.h"

namespace devices {

platform::InputState Keyboard::poll() {
  const platform::InputState state = platform_.poll_input(reads_, *this);
  if (state == platform::InputState::read_limit) throw ProgramEnd{Ending::read_limit};
  ++reads_;
  return state;
}

std::string Keyboard::read_key() {
  poll();
  return pop();
}

// A Ctrl+Break or a quit delivered by this very read ends the program as itself.
std::string Keyboard::read_key_or_end() {
  if (poll() == platform::InputState::exhausted && count_ == 0) {
    check_break();
    throw ProgramEnd{Ending::tape_end};
  }
  return pop();
}

std::string Keyboard::wait_key() {
  check_break();
  while (count_ == 0) {
    screen_.show_if_changed();
    const platform::InputState state = wait_input();
    check_break();
    if (count_ == 0) end_if_no_input(state);
  }
  return pop();
}

bool Keyboard::wait_any_key() {
  const std::uint64_t stop_requests_before = stop_requests_;
  while (count_ == 0) {
    screen_.show_if_changed();
    const platform::InputState state = wait_input();
    if (stop_requests_ != stop_requests_before) return false;
    if (count_ == 0 && state != platform::InputState::more) return false;
  }
  pop();
  return true;
}

platform::InputState Keyboard::wait_input() {
  waiting_ = true;
  const platform::InputState state = platform_.wait_input(*this);
  waiting_ = false;
  return state;
}

void Keyboard::discard_pending() {
  head_ = 0;
  count_ = 0;
}

// A stroke that finds the queue full is lost, and the bell says so. The bell rings only on
// a silent speaker: a held key drops a stroke at every repeat, and bells queued behind each
// other would hold up the next wall tone for as long as they all take to play.
void Keyboard::key_stroke(std::string_view bytes) {
  if (bytes.empty()) return;
  if (count_ == capacity) {
    if (recorder_ != nullptr && !waiting_) recorder_->stroke(reads_, bytes);
    const platform::SpeakerStatus speaker = platform_.speaker_status();
    if (speaker.waiting == 0 && speaker.periods_left <= 0) platform_.speaker_play(bell_note);
    return;
  }
  if (recorder_ != nullptr) recorder_->stroke(reads_, bytes);
  Stroke& stroke = queue_[(head_ + count_) % capacity];
  stroke.length = static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), 2));
  std::copy_n(bytes.begin(), stroke.length, stroke.bytes.begin());
  ++count_;
}

void Keyboard::break_pressed() {
  if (recorder_ != nullptr) recorder_->break_pressed(reads_);
  if (stop_ == Stop::none) stop_ = Stop::break_key;
  ++stop_requests_;
}

void Keyboard::quit_requested() {
  if (recorder_ != nullptr && stop_ != Stop::quit) recorder_->quit_requested(reads_);
  stop_ = Stop::quit;
  ++stop_requests_;
}

// A break is answered once; a quit request holds until the program has ended.
void Keyboard::raise_stop() {
  if (stop_ == Stop::quit) throw ProgramEnd{Ending::quit};
  stop_ = Stop::none;
  throw BreakRequest{};
}

void Keyboard::end_if_no_input(platform::InputState state) const {
  switch (state) {
    case platform::InputState::more:
      return;
    case platform::InputState::exhausted:
      throw ProgramEnd{Ending::tape_end};
    case platform::InputState::read_limit:
      throw ProgramEnd{Ending::read_limit};
  }
}

std::string Keyboard::pop() {
  if (count_ == 0) return {};
  const Stroke& stroke = queue_[head_];
  std::string key(stroke.bytes.data(), stroke.length);
  head_ = (head_ + 1) % capacity;
  --count_;
  return key;
}

}  // namespace devices
