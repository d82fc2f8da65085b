// The tape of this run, kept in memory line for line as the recorders write it, and
// handed on to each file that records it (the last session's tape in the game's folder,
// a tape the player asked for), so that the tape so far can be sent at a game over
// without reading a file back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/keyboard.h"
#include "devices/tape_recorder.h"
#include "platform/tapes/tape.h"

namespace devices {

// The game keeps the tape of its last session in its folder under this name.
constexpr std::string_view last_session_file = "last.tape";

class SessionTape final : public KeyRecorder {
 public:
  // Another file that records the tape from now on; null (a refused file) is ignored.
  void record_to(std::unique_ptr<TapeRecorder> file);

  void stroke(std::uint64_t read, std::string_view bytes) override;
  void break_pressed(std::uint64_t read) override;
  void quit_requested(std::uint64_t read) override;

  // The tape so far, as the files hold it. Once it would pass the tape limit it is no
  // longer kept (no reader would take it): empty then, and too_long() says so.
  const std::string& text() const { return text_; }
  bool too_long() const { return too_long_; }
  bool closed() const { return closed_; }  // a quit has ended the tape

 private:
  void add(const std::string& line);

  std::vector<std::unique_ptr<TapeRecorder>> files_;
  std::string text_;
  bool too_long_ = false;
  bool closed_ = false;
};

}  // namespace devices
