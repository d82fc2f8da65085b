/*
 * Ignores its arguments and returns a default tape or empty text.
 */
#include "platform/headless/tape.h"

namespace platform::headless {

Tape parse_tape(std::string_view) { return {}; }
std::string format_tape(const Tape&) { return {}; }

}  // namespace platform::headless
