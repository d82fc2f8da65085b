// A real rounded down to a whole number, as a rule's floor says: the plainly written
// frame and the tests write the section colour's rule with it. Built on the nearest
// rounding so that it needs no change of the x87 rounding mode, which costs more than
// the rest of a drawing step.
#pragma once

#include "devices/real.h"

namespace bench {

inline long floor_whole(devices::Real value) {
  const long nearest = devices::whole(value);
  return devices::Real(nearest) > value ? nearest - 1 : nearest;
}

}  // namespace bench
