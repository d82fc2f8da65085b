#!/usr/bin/env bash
# The wall tones as the player hears them: the game in a window plays whole cycles
# (Return at the title, a flight without steering, Esc on the high-score screen) with
# SDL's disk audio driver, and the samples it wrote are measured against a headless
# replay of the keys it recorded: one 200 Hz tone of 3 timer periods per contact, a
# frame's two contacts as one unbroken wave of twice the length, silence between, and
# no tone drifting out of shape however long the run (audio_tones.py says what it
# checks; with the frame log's times it lets two frames shown too close together to
# part their tones, on a busy machine, be one run). The driver writes a buffer every
# SDL_DISKAUDIODELAY ms: by default a little faster than the sound plays, so the speaker
# puts in silence to keep in step; a second, shorter run writes a little slower, so the
# speaker skips silence instead. At volume 50 the same tones come at half the level
# (only the level changes); with the mute key (F9) pressed at the title, which types
# nothing into the name, there is silence, and the game remembers the mute.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

# Plays $3 cycles at the wave level $2 (3000 at full volume, 0 when muted with the mute
# key at the title) with the further game settings $4..., then checks the tones; the
# session's files go to the folder $1. The settings file holds $settings_lines.
settings_lines=
play_and_check() {
  local name=$1 level=$2 cycles=$3
  local dir="$work_dir/$name"
  shift 3
  mkdir "$dir"
  mkdir -p "$work_dir/config/trench"
  printf '%s' "$settings_lines" > "$work_dir/config/trench/trench.conf"
  start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/audio.raw" TRENCH_RECORD="$dir/keys.tape" \
    TRENCH_FRAME_LOG="$dir/frames.log" "$@"
  # Each key waits for the screen that takes it.
  wait_for_screen title 30 "$name-title"
  if [ "$level" = 0 ]; then
    xdotool key F9
    sleep 0.5
  fi
  for cycle in $(seq "$cycles"); do
    xdotool key Return
    wait_for_screen flight 30 "$name-flight-$cycle"
    wait_for_screen scores 120 "$name-scores-$cycle"
    xdotool key Escape
    wait_for_screen title 30 "$name-title-$cycle"
  done
  expect_running "the end"
  kill -TERM "$game_pid"
  wait_for_game_end 5
  [ "$status" = 0 ] || fail "$name: SIGTERM at the title: exit status $status, expected 0"
  [ -s "$dir/audio.raw" ] || fail "$name: the disk audio driver wrote nothing"

  # The keys the game recorded, replayed headless from the same starting folder, fly the
  # same flights: their trace says which frames touched a wall.
  mkdir "$dir/replay"
  cp "$build_dir/ql.pic" "$source_dir/assets/scores.txt" "$dir/replay/"
  (cd "$dir/replay" && "$build_dir/trench-headless" --tape "$dir/keys.tape" \
    --trace trace.jsonl >replay.txt)
  # (The tape ends where SIGTERM closed the game, which a replay plays as Ctrl+Break.)
  grep -q "^end: break$" "$dir/replay/replay.txt" ||
    fail "$name: replay: $(tail -n 1 "$dir/replay/replay.txt")"
  [ "$(grep -c '"flight":'"$((cycles - 1))"',"frame":0,' "$dir/replay/trace.jsonl")" = 1 ] ||
    fail "$name: the replay did not fly $cycles flights"
  echo "$name:"
  python3 "$source_dir/tests/e2e/audio_tones.py" --level="$level" "$dir/audio.raw" \
    "$dir/replay/trace.jsonl" "$dir/frames.log" ||
    fail "$name: the recorded tones"
}

start_x_server
play_and_check writer-ahead 3000 3
play_and_check writer-behind 3000 1 SDL_DISKAUDIODELAY=11
settings_lines=$'volume = 50\n'
play_and_check volume-50 1500 1
play_and_check muted 0 1
grep -qx 'mute = yes' "$work_dir/config/trench/trench.conf" ||
  fail "the mute key was not remembered: $(cat "$work_dir/config/trench/trench.conf")"
[ "$(grep -v '^#' "$work_dir/muted/keys.tape" | head -n 1)" = "0 enter" ] ||
  fail "the mute key typed into the name: $(grep -v '^#' "$work_dir/muted/keys.tape" | head -n 3)"
echo "PASS"
