// What a platform's keyboard and window brought since the game last asked: key strokes,
// a Ctrl+Break, a request to quit; handed to the devices at the next read.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/platform.h"

namespace platform {

class PendingInput {
 public:
  static constexpr std::size_t max_strokes = 64;  // far more than a player types between reads

  void add_stroke(std::string bytes) {
    if (strokes_.size() < max_strokes) strokes_.push_back(std::move(bytes));
  }
  void press_break() { break_pending_ = true; }
  void request_quit() { quit_pending_ = true; }
  bool quit_requested() const { return quit_pending_; }

  // Hands everything over; true when there was anything. A quit stays requested: every
  // later read hears of it again at once.
  bool deliver(InputSink& sink) {
    const bool any = !strokes_.empty() || break_pending_ || quit_pending_;
    for (const std::string& bytes : strokes_) sink.key_stroke(bytes);
    strokes_.clear();
    if (break_pending_) sink.break_pressed();
    break_pending_ = false;
    if (quit_pending_) sink.quit_requested();
    return any;
  }

 private:
  std::deque<std::string> strokes_;
  bool break_pending_ = false;
  bool quit_pending_ = false;
};

}  // namespace platform
