// What a key press does alike on every platform: it takes the game's repeat over (one
// that types no stroke just stops it) and makes its stroke or Ctrl+Break pending; while
// a tape plays, the keys come from the tape and Esc only asks to leave. The window's own
// keys (full screen, screenshot) are left to the platform.
#pragma once

#include <cstdint>

#include "platform/key_map.h"
#include "platform/pc_keys.h"
#include "platform/pending_input.h"
#include "platform/typematic_repeat.h"

namespace platform {

inline void press_game_key(const KeyAction& action, int key, bool replaying,
                           std::int64_t now_ns, TypematicRepeat& repeat,
                           PendingInput& pending) {
  using Kind = KeyAction::Kind;
  if (replaying) {
    if (action.kind == Kind::stroke && action.bytes == pc::character(pc::esc))
      pending.request_quit();
    return;
  }
  repeat.press(key, action.kind == Kind::stroke ? action.bytes : "", now_ns);
  if (action.kind == Kind::stroke) pending.add_stroke(action.bytes);
  if (action.kind == Kind::break_key) pending.press_break();
}

}  // namespace platform
