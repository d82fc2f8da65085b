#include "devices/program.h"

namespace devices {

RunResult run_program(Devices& devices, const std::function<void()>& body) {
  try {
    body();
    return {Outcome::returned, {}, 0};
  } catch (const Failure& failure) {
    devices.platform.console_error(std::string(message(failure.error)) + "\n");
    devices.screen.restore_start_up_mode();
    return {Outcome::error, failure.error, 1};
  } catch (const BreakRequest&) {
    devices.screen.restore_start_up_mode();
    return {Outcome::break_key, {}, 0};
  } catch (const ProgramEnd& end) {
    devices.screen.restore_start_up_mode();
    switch (end.how) {
      case Ending::esc: return {Outcome::esc, {}, 0};
      case Ending::quit: return {Outcome::quit, {}, 0};
      case Ending::tape_end: return {Outcome::tape_end, {}, 0};
      case Ending::read_limit: return {Outcome::read_limit, {}, 0};
    }
  }
  return {Outcome::error, {}, 1};
}

}  // namespace devices
