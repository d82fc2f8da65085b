"""Exec to first picture of the game in a window, from its frame log (bench/startup.sh),
against a minimal SDL program that shows one picture (bench/startup/minimal_window.cpp).

    startup_report.py GAME MINIMAL WORK_DIR ROUNDS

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

game, minimal, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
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


def minimal_picture_ms():
    """The same for the minimal program, which prints the moment its picture was shown."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    began = time.monotonic_ns()
    done = subprocess.run([minimal], env=env, capture_output=True, text=True, check=True)
    return (int(done.stdout.split()[0]) - began) / 1e6


samples = {name: [] for name in [*variants, "minimal SDL"]}
ratios = {"as built / minimal SDL": [], "as built / GL renderer": []}
for _ in range(rounds):
    round_ms = {name: first_picture_ms(env) for name, env in variants.items()}
    round_ms["minimal SDL"] = minimal_picture_ms()
    for name, ms in round_ms.items():
        samples[name].append(ms)
    for name, values in ratios.items():
        over, under = name.split(" / ")
        values.append(round_ms[over] / round_ms[under])

print(f"start to first picture in a window, medians of {rounds} interleaved rounds "
      f"(load average {os.getloadavg()[0]:.1f}):")
for name, values in samples.items():
    print(f"  {name:<12} {statistics.median(values):7.1f} ms   "
          f"{min(values):.1f} .. {max(values):.1f} ms")
for name, values in ratios.items():
    print(f"  {name}: {statistics.median(values):.2f}   {min(values):.2f} .. {max(values):.2f}")
