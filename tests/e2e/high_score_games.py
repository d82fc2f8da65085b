# Shared by the end-to-end tests of the score file (imported, not a test of its own):
# whole games of trench-headless in the current folder, each flown without keys by a
# named player, and a way to catch one while its high-score screen repaints.
import glob
import os
import subprocess
import sys
import time

runner = os.path.join(sys.argv[1], "trench-headless")
build_dir, source_dir = sys.argv[1], sys.argv[2]


def fail(message):
    sys.exit(f"FAIL: {message}")


def start_folder(scores=None):
    """ql.pic and the supplied scores.txt (or the given bytes) in the current folder."""
    subprocess.run(["cp", os.path.join(build_dir, "ql.pic"), "."], check=True)
    if scores is None:
        scores = open(os.path.join(source_dir, "assets", "scores.txt"), "rb").read()
    open("scores.txt", "wb").write(scores)


def scores():
    return open("scores.txt", "rb").read()


def leftovers():
    return glob.glob(".scores.txt.*")


# A stroke still on the tape keeps a high-score screen repainting until the read limit;
# with none left the run would end at its first repaint (tape-end).
never_read = 10**15


def tape_for(name, esc_read=None):
    """The name at the title; Esc at read esc_read (none: the screen stays)."""
    path = f"tape-{name}.txt"
    lines = [f'0 "{name}" enter', f"{never_read if esc_read is None else esc_read} esc"]
    open(path, "w").write("\n".join(lines) + "\n")
    return path


def play(name, esc_read=None, max_reads=None, timeout=30):
    """A whole game to its end; returns (end line, exit status, standard error)."""
    command = [runner, "--tape", tape_for(name, esc_read)]
    if max_reads is not None:
        command += ["--max-reads", str(max_reads)]
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    return done.stdout.splitlines()[-1], done.returncode, done.stderr


# A flight without keys makes one read a frame until the shield is gone; the first
# repaint of the high-score screen makes the read after the last one of the flight.
flight_reads = 350


def frames_until_repaints(name):
    """Frames shown by a game up to its high-score screen's first repaint."""
    os.makedirs("calibration")
    subprocess.run([runner, "--tape", tape_for(name), "--frames", "calibration",
                    "--max-reads", str(flight_reads)], check=True, stdout=subprocess.DEVNULL)
    count = len(os.listdir("calibration"))
    subprocess.run(["rm", "-rf", "calibration"], check=True)
    return count


def start_repainting(name, repaints):
    """Starts a game and returns it once its high-score screen has repainted a few
    times; it then repaints `repaints` times in all and ends at the read limit."""
    table_before = scores()
    shown = frames_until_repaints(name)
    open("scores.txt", "wb").write(table_before)
    frames = f"frames-{name}"
    os.makedirs(frames)
    seen = shown + 2
    game = subprocess.Popen([runner, "--tape", tape_for(name), "--frames", frames,
                             "--max-reads", str(flight_reads + repaints)],
                            stdout=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 30
    while not os.path.exists(os.path.join(frames, f"{seen:06d}.bin")):
        if game.poll() is not None or time.monotonic() > deadline:
            fail(f"{name}'s game never reached its high-score screen")
        time.sleep(0.002)
    return game
