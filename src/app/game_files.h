// The game's own files, which it reads and rewrites in its folder: the title picture
// and the score table. A folder is seeded with them, a replay plays on copies of them,
// and a tape is never written over one of them.
#pragma once

#include <array>
#include <string_view>

#include "front/high_scores.h"
#include "front/picture_file.h"

namespace app {

inline constexpr std::array<std::string_view, 2> game_files = {front::picture_file_name,
                                                               front::score_file_name};

}  // namespace app
