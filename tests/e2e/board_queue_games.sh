#!/usr/bin/env bash
# The game's tapes on their way to a score board, the game started from another folder
# and flown by SDL's virtual controller against a stand-in board on loopback: queued in
# the game's folder at every game over with a slow board, kept by three games in one
# folder against a slow one, never a link or another file sent, and a proxy's 413 kept
# apart from the board's own refusal (tests/e2e/board_queue_games.py).
source "$(dirname "$0")/work_folder.bash" "$@"
python3 "$source_dir/tests/e2e/board_queue_games.py" "$build_dir" "$source_dir" "$work"
