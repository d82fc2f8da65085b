#!/usr/bin/env bash
# Every path a player names, given something hostile: --record, --frame-log,
# --test-controller, --data-dir and the settings file, each as a folder, a FIFO, a
# dangling link out of the game's folder, a link to the game's scores.txt, /dev/zero, an
# unreadable file, a file beyond every cap and a name under a file. Each gets a message
# that names it within seconds (a FIFO never blocks), the game's scores.txt stays as it
# was, and nothing is made outside the game's folder. A data folder that cannot be used
# ends the start (status 1), and an empty name for it is a bad option (status 2); the
# others play on. The game runs on SDL's dummy video
# driver, so no display is needed.
source "$(dirname "$0")/work_folder.bash" "$@"
python3 - "$build_dir" "$source_dir" <<'DRIVE'
import os, shutil, signal, subprocess, sys, time

build_dir, source_dir = sys.argv[1], sys.argv[2]
work = os.getcwd()
as_root = os.geteuid() == 0  # root reads any file: the unreadable rows say nothing then
failures = []

KINDS = ["folder", "FIFO", "dangling link", "link to scores.txt", "/dev/zero", "unreadable",
         "too large", "under a file"]
TOO_LARGE = 17 * 1024 * 1024  # beyond the tape cap (16 MiB) and every smaller one


def make(kind, path, data, fixed=False):
    """Puts the hostile thing at path (or names one); the path to give the game. A fixed
    path (the settings file's) is where the thing goes, whatever it is."""
    if kind == "folder":
        os.makedirs(path)
    elif kind == "FIFO":
        os.mkfifo(path)
    elif kind == "dangling link":
        os.symlink(os.path.join(work, "outside", "made"), path)
    elif kind == "link to scores.txt":
        os.symlink(os.path.join(data, "scores.txt"), path)
    elif kind == "/dev/zero" and fixed:
        os.symlink("/dev/zero", path)
    elif kind == "/dev/zero":
        return "/dev/zero"
    elif kind == "unreadable":
        open(path, "w").write("0 a\n")
        os.chmod(path, 0)
    elif kind == "too large":
        with open(path, "wb") as f:
            f.truncate(TOO_LARGE)
    elif kind == "under a file" and fixed:
        os.rmdir(os.path.dirname(path))
        open(os.path.dirname(path), "w").write("a file")
    elif kind == "under a file":
        open(path, "w").write("a file")
        return os.path.join(path, "inside")
    return path


# What each option says (a part of its message), and whether the game plays on.
OPTIONS = {
    "--record": ("cannot record the keys to", True),
    "--frame-log": ("cannot write the frame log", True),
    "--test-controller": ("test controller", False),
    "--data-dir": ("cannot play in", False),
    "settings file": ("", True),
}
# Rows that are no fault: a folder is what --data-dir asks for, and a settings file that
# is not there (a dangling link, a name under a file) is no problem at the start.
QUIET = {("--data-dir", "folder"), ("settings file", "dangling link"),
         ("settings file", "under a file")}


def run(option, kind):
    case = os.path.join(work, "case")
    shutil.rmtree(case, ignore_errors=True)
    data = os.path.join(case, "data")
    os.makedirs(data)
    shutil.rmtree(os.path.join(work, "outside"), ignore_errors=True)
    os.makedirs(os.path.join(work, "outside"))
    shutil.copy(os.path.join(build_dir, "ql.pic"), data)
    shutil.copy(os.path.join(source_dir, "assets", "scores.txt"), data)
    table = open(os.path.join(data, "scores.txt"), "rb").read()
    config = os.path.join(case, "config")
    os.makedirs(os.path.join(config, "trench"))
    args = [os.path.join(build_dir, "trench"), "--data-dir", data]
    if option == "settings file":
        named = make(kind, os.path.join(config, "trench", "trench.conf"), data, fixed=True)
    elif option == "--data-dir":
        named = make(kind, os.path.join(case, "named"), data)
        args[2] = named
    else:
        named = make(kind, os.path.join(case, "named"), data)
        args += [option, named]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(case, "xdg-data"))
    errors = open(os.path.join(case, "stderr.txt"), "w+")
    began = time.monotonic()
    game = subprocess.Popen(args, cwd=case, env=env, stderr=errors)
    said, plays_on = OPTIONS[option]
    quiet = (option, kind) in QUIET or (kind == "unreadable" and as_root)
    # Until it has said what it has to say (or, quiet, has had a second to say otherwise).
    while time.monotonic() - began < (1 if quiet else 10):
        errors.seek(0)
        if not quiet and named in errors.read() or game.poll() is not None:
            break
        time.sleep(0.05)
    took = time.monotonic() - began
    expect_end = not plays_on and not quiet
    try:
        ended = game.wait(10) if expect_end else game.poll()  # it says, then it ends
    except subprocess.TimeoutExpired:
        ended = None
    if ended is None:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
    errors.seek(0)
    text = errors.read()
    row = f"{option} as {kind}"
    problems = []
    if quiet:
        if kind != "unreadable" and text:
            problems.append(f"said {text!r}")
    elif named not in text or said not in text:
        problems.append(f"no message naming it: {text!r}")
    if expect_end and ended != 1:
        problems.append(f"went on (status {ended}) instead of ending with status 1")
    if not expect_end and ended is not None and not (kind == "unreadable" and as_root):
        problems.append(f"ended (status {ended}) instead of playing on")
    if open(os.path.join(data, "scores.txt"), "rb").read() != table:
        problems.append("scores.txt changed")
    if os.listdir(os.path.join(work, "outside")):
        problems.append(f"made outside its folder: {os.listdir(os.path.join(work, 'outside'))}")
    if option == "--data-dir" and not quiet and set(os.listdir(case)) - {"data", "config", "named", "stderr.txt"}:
        problems.append(f"played in the folder it was started in: {os.listdir(case)}")
    first = text.strip().splitlines()[0] if text.strip() else "(nothing)"
    print(f"{row}: {'; '.join(problems) or 'ok'} after {took:.2f} s: {first}")
    failures.extend(f"{row}: {p}" for p in problems)
    if os.path.exists(named) and not os.path.islink(named) and kind == "unreadable":
        os.chmod(named, 0o600)


for option in OPTIONS:
    for kind in KINDS:
        run(option, kind)
# An empty folder's name is no folder, not the default one: a bad option.
empty = subprocess.run([os.path.join(build_dir, "trench"), "--data-dir", ""],
                       capture_output=True, text=True, timeout=10)
if empty.returncode != 2 or "--data-dir needs a folder" not in empty.stderr:
    failures.append(f"--data-dir \"\": status {empty.returncode}, {empty.stderr!r}")
if failures:
    sys.exit("FAIL:\n  " + "\n  ".join(failures))
DRIVE
echo "ok"
