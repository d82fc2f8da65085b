#include "platform/sdl/controllers.h"

#include <algorithm>

namespace platform::sdl {

namespace {

// SDL numbers a controller's buttons and axes in the order of the usual layout, as the
// binding table does.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(PadButton::a) &&
              SDL_CONTROLLER_BUTTON_START == static_cast<int>(PadButton::start) &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(PadButton::dpad_right));
static_assert(SDL_CONTROLLER_AXIS_LEFTX == static_cast<int>(PadAxis::left_x) &&
              SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(PadAxis::right_trigger));
constexpr int last_layout_button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;

}  // namespace

// A controller is heard while the window is in the background, as the game plays on
// there with --run-unfocused (a paused game takes no presses). Controllers already
// connected arrive as added devices, as those plugged in later do.
Controllers::Controllers() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Controllers::~Controllers() {
  if (played_ != nullptr) SDL_GameControllerClose(played_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Controllers::handle(const SDL_Event& event, std::vector<InputChange>& changes) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (played_ == nullptr) play_first(-1);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (event.cdevice.which == played_id_) {
        let_go(changes);
        SDL_GameControllerClose(played_);
        played_ = nullptr;
        played_id_ = -1;
        name_.clear();
        play_first(event.cdevice.which);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (event.cbutton.which == played_id_ && event.cbutton.button <= last_layout_button) {
        change({Device::pad_button, event.cbutton.button}, event.type == SDL_CONTROLLERBUTTONDOWN,
               changes);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.which == played_id_ && event.caxis.axis < axes_.size()) {
        StickWays& ways = axes_[event.caxis.axis];
        ways = stick_ways(ways, event.caxis.value);
        const auto axis = static_cast<PadAxis>(event.caxis.axis);
        change(axis_input(axis, false), ways.negative, changes);
        change(axis_input(axis, true), ways.positive, changes);
      }
      return true;
    default:
      return false;
  }
}

// The first controller connected, leaving out the one that is going.
void Controllers::play_first(SDL_JoystickID except) {
  for (int index = 0; index < SDL_NumJoysticks() && played_ == nullptr; ++index) {
    if (!SDL_IsGameController(index) || SDL_JoystickGetDeviceInstanceID(index) == except) continue;
    played_ = SDL_GameControllerOpen(index);
  }
  if (played_ == nullptr) return;
  played_id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(played_));
  const char* name = SDL_GameControllerName(played_);
  name_ = name != nullptr && *name != '\0' ? name : "a game controller";
  axes_ = {};
}

void Controllers::change(Input input, bool pressed, std::vector<InputChange>& changes) {
  const auto found = std::find(held_.begin(), held_.end(), input);
  if (pressed == (found != held_.end())) return;
  if (pressed) {
    held_.push_back(input);
  } else {
    held_.erase(found);
  }
  changes.push_back({input, pressed});
}

void Controllers::let_go(std::vector<InputChange>& changes) {
  for (const Input input : held_) changes.push_back({input, false});
  held_.clear();
  axes_ = {};
}

}  // namespace platform::sdl
