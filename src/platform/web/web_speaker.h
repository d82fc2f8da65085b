// The speaker in the browser: notes timed on the page's clock for the game, and played
// as Web Audio square waves scheduled on the audio clock at their exact times. Sound
// starts with the first key (browsers let a page sound only after a gesture); before
// that, and where the browser has no Web Audio, the notes are timed all the same.
#pragma once

#include "platform/platform.h"
#include "platform/sound/speaker_schedule.h"
#include "platform/sound/volume.h"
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
  // The volume in percent and the sound off or on, from now on; `remember`: the player
  // chose it, and the page keeps it for the next visit.
  void set_volume(int volume, bool muted, bool remember = false);
  bool muted() const { return muted_; }

 private:
  double gain() const;  // the output's, of full scale

  const BrowserClock& clock_;
  SpeakerSchedule schedule_;
  int volume_ = max_volume;
  bool muted_ = false;
};

}  // namespace platform::web
