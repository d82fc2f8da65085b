// The speaker in the browser: notes timed on the page's clock for the game, and played
// as Web Audio square waves scheduled on the audio clock at their exact times. Sound
// starts with the first key (browsers let a page sound only after a gesture); before
// that, and where the browser has no Web Audio, the notes are timed all the same.
#pragma once

#include "platform/platform.h"
#include "platform/sound/speaker_schedule.h"
#include "platform/web/browser_clock.h"

namespace platform::web {

class WebSpeaker {
 public:
  explicit WebSpeaker(const BrowserClock& clock) : clock_(clock) {}

  void play(Note note);
  void stop();
  SpeakerStatus status();
  // Called from a key press: starts the sound if the browser can make any.
  void start_sound();

 private:
  const BrowserClock& clock_;
  SpeakerSchedule schedule_;
};

}  // namespace platform::web
