// The game controllers, through SDL's game-controller layer (started only when this is
// made). The first controller connected is the one played; when it goes, one still
// connected takes over. What it does comes out as presses and releases of inputs: its
// buttons, and the ways of its sticks and triggers (with a dead zone). Contract: all on
// the game's thread, from the event loop.
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "platform/input/binding_table.h"
#include "platform/input/stick_ways.h"

namespace platform::sdl {

struct InputChange {
  Input input;
  bool pressed;
};

class Controllers {
 public:
  Controllers();  // without SDL's game-controller layer, no controller ever connects
  ~Controllers();
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Takes a controller event, adding the presses and releases it makes (a controller
  // that goes releases all it held); false for any other event.
  bool handle(const SDL_Event& event, std::vector<InputChange>& changes);
  // The name of the controller played; empty while none is.
  const std::string& name() const { return name_; }

 private:
  void play_first(SDL_JoystickID except);
  void change(Input input, bool pressed, std::vector<InputChange>& changes);
  void let_go(std::vector<InputChange>& changes);

  bool started_ = false;
  SDL_GameController* played_ = nullptr;
  SDL_JoystickID played_id_ = -1;
  std::string name_;
  std::array<StickWays, SDL_CONTROLLER_AXIS_MAX> axes_{};
  std::vector<Input> held_;
};

}  // namespace platform::sdl
