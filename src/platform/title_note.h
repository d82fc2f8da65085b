// A line of text that a window shows in its title after the game's name, which any
// thread may change at any time (a sender's thread tells how a tape fared); the window
// takes each change between its frames.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class TitleNote {
 public:
  // Any thread.
  void set(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    changed_ = true;
  }
  // The window's thread: the text once after each change, none while it stays.
  std::optional<std::string> change() {
    if (!changed_.load(std::memory_order_relaxed)) return std::nullopt;
    std::lock_guard lock(mutex_);
    changed_ = false;
    return text_;
  }

 private:
  std::mutex mutex_;
  std::string text_;
  std::atomic<bool> changed_{false};
};

}  // namespace platform
