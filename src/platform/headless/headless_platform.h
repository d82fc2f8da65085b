// The deterministic platform for tests and tools: keys from a tape, a virtual
// clock that never really waits, a log of the speaker's notes, and the shown
// pictures handed to an optional observer (frame dumps).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/tape.h"
#include "platform/platform.h"

namespace platform::headless {

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(Tape tape = {}, std::uint64_t max_reads = 10'000'000);

  void show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
            Show why) override;
  InputState poll_input(std::uint64_t read, InputSink& sink) override;
  InputState wait_input(InputSink& sink) override;
  void speaker_play(Note note) override;
  void speaker_stop() override;
  SpeakerStatus speaker_status() override;
  void sleep_s(double seconds) override;
  void console_error(std::string_view text) override;

  // Called for every picture shown, with the reason.
  using ShowObserver =
      std::function<void(const std::uint8_t* pixels, int width, int height, const Palette&, Show)>;
  void on_show(ShowObserver observer) { show_observer_ = std::move(observer); }

  std::vector<Note> take_notes();                  // notes queued since the last call
  double now_s() const { return now_s_; }          // the virtual clock
  const std::string& console() const { return console_; }  // everything written to the console

 private:
  void advance_speaker_to(double t);

  Tape tape_;
  std::size_t next_stroke_ = 0;
  std::uint64_t max_reads_;
  ShowObserver show_observer_;
  std::vector<Note> notes_log_;
  // The speaker's queue on the virtual clock: notes and the time the first one ends.
  std::vector<Note> speaker_queue_;
  double note_end_s_ = 0;
  double now_s_ = 0;
  std::string console_;
};

}  // namespace platform::headless
