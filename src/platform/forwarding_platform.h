// A platform that passes every call on to another one: the base of platforms that
// change one or two things of the one underneath (a pilot at the keyboard, a window
// closed at a given read) and leave the rest as it is.
#pragma once

#include "platform/platform.h"

namespace platform {

class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  void show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
            Show why) override {
    inner_.show(pixels, width, height, palette, why);
  }
  InputState poll_input(std::uint64_t read, InputSink& sink) override {
    return inner_.poll_input(read, sink);
  }
  InputState wait_input(InputSink& sink) override { return inner_.wait_input(sink); }
  void speaker_play(Note note) override { inner_.speaker_play(note); }
  void speaker_stop() override { inner_.speaker_stop(); }
  SpeakerStatus speaker_status() override { return inner_.speaker_status(); }
  void sleep_s(double seconds) override { inner_.sleep_s(seconds); }
  void set_typing_cursor(const TypingCursor& cursor) override { inner_.set_typing_cursor(cursor); }
  void console_error(std::string_view text) override { inner_.console_error(text); }
  FileStore& file_store() override { return inner_.file_store(); }

 private:
  Platform& inner_;
};

}  // namespace platform
