"""The game's tapes on their way to a score board, with the game started as a launcher
starts it: from a folder of its own, on SDL's offscreen video driver, flown by SDL's
virtual controller (A starts a flight, B leaves the high-score screen), against a
stand-in board on loopback (tests/e2e/stand_in_board.py).

  board_queue_games.py BUILD_DIR SOURCE_DIR WORK_DIR
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stand_in_board import StandInBoard  # noqa: E402

build_dir, source_dir, work = sys.argv[1:4]
failures = []
CYCLE_MS = 3500  # a flight unsteered at full speed ends within a second, three when busy


def check(good, what):
    if not good:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return good


def games_in(tape):
    """The flights a tape starts: one Enter at the title each."""
    return len(re.findall(r"^\d+ enter$", tape, re.M))


def pad_script(games, taps=0, later_ms=0):
    """Flies `games` games one after the other, from `later_ms` on; `taps` taps of left
    at the start of each flight mark the tapes of this game apart from the others'."""
    lines = []
    for game in range(games):
        start = 200 + later_ms + game * CYCLE_MS
        lines += ["%d press a" % start, "%d release a" % (start + 100)]
        for tap in range(taps):
            lines += ["%d press dpleft" % (start + 150 + tap * 30),
                      "%d release dpleft" % (start + 160 + tap * 30)]
        if game + 1 < games:
            end = start + CYCLE_MS - 500
            lines += ["%d press b" % end, "%d release b" % (end + 100)]
    return "\n".join(lines) + "\n"


def taps_in(tape):
    return len(re.findall(r"^\d+ left$", tape, re.M))


class Game:
    """The game in `data`, started in `start_in`, flown by a script."""

    def __init__(self, name, data, board_url, script, start_in):
        self.name, self.data = name, data
        script_path = os.path.join(work, name + ".pad")
        with open(script_path, "w") as f:
            f.write(script)
        os.makedirs(start_in, exist_ok=True)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                   TRENCH_FPS="0", XDG_CONFIG_HOME=os.path.join(work, "config"))
        self.errors_path = os.path.join(work, name + ".err")
        self.errors = open(self.errors_path, "w")
        self.process = subprocess.Popen(
            [os.path.join(build_dir, "trench"), "--data-dir", data, "--test-controller",
             script_path, "--board", board_url], cwd=start_in, env=env, stderr=self.errors)

    def said(self):
        with open(self.errors_path) as f:
            return f.read()

    def end(self, sig=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        self.process.wait(timeout=20)
        self.errors.close()


def queued(data):
    """The tapes waiting in the game's queue, by file name."""
    folder = os.path.join(data, "board-queue")
    tapes = {}
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".tape") and not os.path.islink(os.path.join(folder, name)):
                with open(os.path.join(folder, name)) as f:
                    tapes[name] = f.read()
    return tapes


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def game_folder(name):
    data = os.path.join(work, name)
    os.makedirs(data)
    for file in ("ql.pic", "scores.txt"):
        shutil.copy(os.path.join(build_dir, "share", "trench", file), data)
    return data


def flush(data):
    """A later start against a board that takes everything: what still waits goes."""
    board = StandInBoard()
    game = Game("flush-" + os.path.basename(data), data, board.url, "", os.path.join(work, "here"))
    wait_until(lambda: not queued(data), 30)
    game.end()
    board.close()
    return board.received()


def start_folder_empty(folder):
    left = os.listdir(folder) if os.path.isdir(folder) else []
    return check(not left, "the game wrote in the folder it was started in: %s" % left)


# 1. A board that never answers in time, the game started in another folder: every game
#    over's tape is in the queue in the game's folder at once, the three games in the
#    last, though the first is still on its way; killed then, the next start sends it.
data = game_folder("slow")
here = os.path.join(work, "started-here")
board = StandInBoard("hold", hold_s=60)
game = Game("slow", data, board.url, pad_script(3), here)
# Within the sender's 30 s bound for one transfer, so the first is still on its way.
three = wait_until(lambda: any(games_in(t) == 3 for t in queued(data).values()), 20)
check(three, "with a tape on its way, the queue holds %s, not the three games flown"
      % ([games_in(t) for t in queued(data).values()] or "nothing"))
game.end(signal.SIGKILL)
board.close()
start_folder_empty(here)
sent = flush(data)
check(any(games_in(t) == 3 for t in sent),
      "after the kill, the next start sent %s, not the three games" % [games_in(t) for t in sent])
start_folder_empty(here)

# 2. Three games in one folder at once, their game overs 1.2 s apart, against a board that
#    takes 2 s an answer: each sends the others' waiting tapes too, and no game's last
#    tape is lost (removed after sending another game's older one, while the game that
#    wrote it sends someone else's); a later start sends what waits.
data = game_folder("shared")
board = StandInBoard("hold", hold_s=2)
games = [Game("shared-%d" % n, data, board.url, pad_script(3, taps=n, later_ms=1200 * n), here)
         for n in range(3)]


def last_tapes(tapes):
    """The games whose tape of all three flights is among `tapes`."""
    return {taps_in(t) // 3 for t in tapes if games_in(t) == 3 and taps_in(t) % 3 == 0}


wait_until(lambda: last_tapes(board.received() + list(queued(data).values())) == {0, 1, 2}, 40)
for g in games:
    g.end()
board.close()
kept = last_tapes(board.received() + flush(data))
check(kept == {0, 1, 2}, "three games in one folder: the last tapes of games %s never reached "
      "the board" % sorted({0, 1, 2} - kept))
start_folder_empty(here)

# 3. Neither a link nor a file that is no tape is sent from the queue, nor is a queue
#    that is a link written into.
data = game_folder("links")
outside = os.path.join(work, "outside")
os.makedirs(outside)
with open(os.path.join(outside, "private.txt"), "w") as f:
    f.write('0 "secret" enter\n')
os.makedirs(os.path.join(data, "board-queue"))
os.symlink(os.path.join(outside, "private.txt"), os.path.join(data, "board-queue", "a.tape"))
with open(os.path.join(data, "board-queue", "notes.tape"), "w") as f:
    f.write("my notes\n")
board = StandInBoard()
game = Game("links", data, board.url, pad_script(1), here)
wait_until(lambda: any(games_in(t) == 1 for t in board.received()), 30)
game.end()
check(not any("secret" in t or "notes" in t for t in board.received()),
      "the queue sent a link's or another file's contents: %s" % board.received())
check(os.path.islink(os.path.join(data, "board-queue", "a.tape")), "the link in the queue is gone")
shutil.rmtree(os.path.join(data, "board-queue"))
elsewhere = os.path.join(work, "elsewhere")
os.makedirs(elsewhere)
os.symlink(elsewhere, os.path.join(data, "board-queue"))
game = Game("linked-queue", data, "http://127.0.0.1:9", pad_script(1), here)
wait_until(lambda: "the tape cannot wait in the queue" in game.said(), 30)
game.end()
check(not os.listdir(elsewhere), "tapes were written through the linked queue: %s"
      % os.listdir(elsewhere))
check("is a symbolic link, which is not followed" in game.said(),
      "nothing said of the linked queue: %s" % game.said())
board.close()
start_folder_empty(here)

# 4. A proxy's 413 keeps the tape for the next start; the board's own refusal drops it.
data = game_folder("refusals")
board = StandInBoard("proxy413")
game = Game("proxy", data, board.url, pad_script(1), here)
wait_until(lambda: "answered 413" in game.said(), 30)
game.end()
check(len(queued(data)) == 1, "after a proxy's 413 the queue holds %d tapes, not 1"
      % len(queued(data)))
board.mode = "refuse"
game = Game("refused", data, board.url, "", here)
wait_until(lambda: "refused by the board" in game.said(), 30)
game.end()
check(not queued(data), "a tape the board refused still waits")
board.close()
start_folder_empty(here)

if failures:
    sys.exit(1)
print("PASS (queued at once in the game's folder with a tape on its way; three games in one "
      "folder kept each other's tapes; no link or other file sent; a proxy's 413 kept it)")
