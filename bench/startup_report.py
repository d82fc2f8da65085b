"""Exec to first picture of the game in a window, from its frame log (bench/startup.sh).

    startup_report.py GAME WORK_DIR ROUNDS

The game plays in WORK_DIR (which holds ql.pic and scores.txt) on the display in DISPLAY.
The frame log is written out when the game ends, so each start is given a moment to show
its title picture and then ended with SIGTERM; a start that showed nothing by then is
tried again with twice the moment.
"""
import os
import statistics
import subprocess
import sys
import time

game, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
log = os.path.join(work, "frames.log")
first_moment_s = 0.5
variants = {"as built": {}, "GL renderer": {"SDL_RENDER_DRIVER": "opengl"}}


def first_picture_ms(extra_env, moment_s=first_moment_s):
    """Milliseconds from just before the start to the first picture's end of presenting,
    both on the monotonic clock."""
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", TRENCH_FRAME_LOG=log,
               XDG_CONFIG_HOME=os.path.join(work, "config"), **extra_env)
    began = time.monotonic_ns()
    game_process = subprocess.Popen([game, "--data-dir", work], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(moment_s)
    game_process.terminate()
    game_process.wait()
    if os.path.exists(log):
        for line in open(log):
            if not line.startswith("#"):
                return (int(line.split()[6]) - began) / 1e6  # the shown_wall field
    if moment_s > 30:
        sys.exit("the game showed no picture in 30 s")
    return first_picture_ms(extra_env, moment_s * 2)


samples = {name: [] for name in variants}
ratios = []
for _ in range(rounds):
    round_ms = {name: first_picture_ms(env) for name, env in variants.items()}
    for name, ms in round_ms.items():
        samples[name].append(ms)
    ratios.append(round_ms["as built"] / round_ms["GL renderer"])

print(f"start to first picture in a window, medians of {rounds} interleaved rounds "
      f"(load average {os.getloadavg()[0]:.1f}):")
for name, values in samples.items():
    print(f"  {name:<12} {statistics.median(values):7.1f} ms   "
          f"{min(values):.1f} .. {max(values):.1f} ms")
print(f"  as built / GL renderer: {statistics.median(ratios):.2f}   "
      f"{min(ratios):.2f} .. {max(ratios):.2f}")
