/*
 * Acts out a timed script on a virtual SDL joystick, so that its input arrives as a real
 * controller's would. The constructor parses and checks the whole script before it plugs the
 * joystick in. Repeated calls to play then carry out the steps that have come due, in script
 * order, with next_ remembering the place between calls. Plugging and unplugging are steps too,
 * and share the one joystick handle.
 */
#include "platform/sdl/test_controller.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace platform::sdl {

namespace {

// Accepts only text that is a number from end to end and within min and max: "12x", "+5" and an
// empty string all fail. value may have been written even when the result is false.
bool whole_number(const std::string& text, long long min, long long max, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         value >= min && value <= max;
}

}  // namespace

TestController::TestController(const std::string& script_path, FileStore& files) {
  const FileRead read = files.read_file(script_path, max_script_bytes);
  const std::string cannot = "cannot read the test controller's script " + script_path + ": ";
  if (!read.ok()) throw std::runtime_error(cannot + read.reason);
  if (!read.whole) {
    throw std::runtime_error(cannot + "too large (more than " + std::to_string(max_script_bytes) +
                             " bytes)");
  }
  std::istringstream file(read.bytes);
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string where = script_path + " line " + std::to_string(number);
    // Cuts a comment off at the first '#'; without one, find gives npos and substr keeps the whole
    // line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string ms, kind, control, value, rest;
    // A blank or comment-only line is no step, but it still counts in the line number.
    if (!(words >> ms)) continue;
    words >> kind >> control >> value >> rest;
    long long at_ms = 0, number_value = 0;
    Step step{0, line, Step::Kind::plug};
    // A fifth word lands in rest and spoils the step, whatever its kind.
    bool good = whole_number(ms, 0, 1'000'000'000, at_ms) && rest.empty();
    if (kind == "press" || kind == "release") {
      step.kind = kind == "press" ? Step::Kind::press : Step::Kind::release;
      step.control = SDL_GameControllerGetButtonFromString(control.c_str());
      good = good && step.control != SDL_CONTROLLER_BUTTON_INVALID && value.empty();
    } else if (kind == "axis") {
      step.kind = Step::Kind::axis;
      step.control = SDL_GameControllerGetAxisFromString(control.c_str());
      good = good && step.control != SDL_CONTROLLER_AXIS_INVALID &&
             whole_number(value, -32768, 32767, number_value);
      step.value = static_cast<int>(number_value);
    } else if (kind == "unplug" || kind == "plug") {
      step.kind = kind == "plug" ? Step::Kind::plug : Step::Kind::unplug;
      good = good && control.empty();
    } else {
      good = false;
    }
    // The limit of 1'000'000'000 ms gives 10^15 ns, well within 64 bits.
    step.at_ns = at_ms * 1'000'000;
    // Times may repeat but not go back, because play stops at the first step that is not yet due.
    if (!good || (!steps_.empty() && step.at_ns < steps_.back().at_ns)) {
      throw std::runtime_error(where + ": not a step of the test controller: " + line);
    }
    steps_.push_back(std::move(step));
  }
  plug();
}

TestController::~TestController() { unplug(); }

void TestController::play(std::int64_t since_start_ns, FrameLog* log) {
  // SDL tells the game of a virtual control's change only by comparing its state at each
  // update: a press and its release played between two updates would never be seen. So a
  // step on a control that this call has already moved (or a plug after an unplug) waits
  // for the next call, as a real controller's quick press and release both arrive.
  std::vector<std::pair<Step::Kind, int>> moved;
  // Names what a step moves: press and release of one button give the same pair, as do plug and
  // unplug, while an axis and a button of equal number stay apart.
  const auto moves = [](const Step& step) {
    switch (step.kind) {
      case Step::Kind::press:
      case Step::Kind::release:
        return std::pair{Step::Kind::press, step.control};
      case Step::Kind::axis:
        return std::pair{Step::Kind::axis, step.control};
      default:
        return std::pair{Step::Kind::plug, 0};
    }
  };
  for (; next_ < steps_.size() && steps_[next_].at_ns <= since_start_ns; ++next_) {
    const Step& step = steps_[next_];
    // Leaving the loop here keeps next_ on this step, and later steps wait behind it. With a press
    // at 100 ms and its release at 110, a call at 120 plays the press and the next call the
    // release.
    if (std::find(moved.begin(), moved.end(), moves(step)) != moved.end()) break;
    moved.push_back(moves(step));
    switch (step.kind) {
      case Step::Kind::press:
      case Step::Kind::release:
        // While unplugged, a step on a control has no effect but is still used up and logged.
        if (joystick_ != nullptr) {
          SDL_JoystickSetVirtualButton(joystick_, step.control, step.kind == Step::Kind::press);
        }
        break;
      case Step::Kind::axis:
        if (joystick_ != nullptr) {
          SDL_JoystickSetVirtualAxis(joystick_, step.control, static_cast<Sint16>(step.value));
        }
        break;
      case Step::Kind::unplug:
        unplug();
        break;
      case Step::Kind::plug:
        plug();
        break;
    }
    if (log != nullptr) {
      log->note("test controller: " + step.text + " at " + std::to_string(moment_now().wall_ns));
    }
  }
}

void TestController::plug() {
  if (joystick_ != nullptr) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;  // in SDL's order, as its buttons
  // Button values count from 0, so the highest one plus 1 is the number of buttons.
  desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  desc.name = "Test controller";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  // Catches both a failed attach (a negative index) and a failed open.
  if (joystick_ == nullptr) {
    throw std::runtime_error(std::string("cannot plug in the test controller: ") + SDL_GetError());
  }
}

void TestController::unplug() {
  if (joystick_ == nullptr) return;
  // The id is read before closing, which ends the handle's use. Detaching needs a device index,
  // and that can shift as other controllers come and go, so the loop below finds it again by id.
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
  }
}

}  // namespace platform::sdl
