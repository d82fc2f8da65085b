# Shared by the score board's end-to-end tests and its load benchmark (imported, not a
# test of its own): a trench-board on a free loopback port in a folder of its own, plain
# HTTP requests to it, and tapes of whole games made by trench-tapegen.
import atexit
import http.client
import os
import re
import signal
import subprocess
import threading


def fail(message):
    raise SystemExit(f"FAIL: {message}")


class Board:
    """A trench-board started with --listen 127.0.0.1:0; its log lines are kept."""

    def __init__(self, build_dir, data_dir, *options, database=None):
        command = [os.path.join(build_dir, "trench-board"), "--listen", "127.0.0.1:0",
                   "--data-dir", data_dir, *options]
        if database:
            command += ["--database", database]
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(data_dir, "config"))
        self.process = subprocess.Popen(command, stderr=subprocess.PIPE, text=True,
                                        errors="replace", env=env)
        atexit.register(self._end)  # a test that fails leaves no board behind
        self.log = []
        first = self.process.stderr.readline()
        self.log.append(first)
        found = re.search(r"serving on http://127\.0\.0\.1:(\d+)/", first)
        if not found:
            rest = self.process.stderr.read()
            fail(f"the board did not start: {first}{rest}")
        self.port = int(found.group(1))
        self.reader = threading.Thread(target=self._read_log, daemon=True)
        self.reader.start()

    def _end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def _read_log(self):
        for line in self.process.stderr:
            self.log.append(line)

    def request(self, method, path, body=None, headers=None, timeout=60):
        """(status, headers, body bytes)."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def submit(self, tape, headers=None, path="/api/games"):
        return self.request("POST", path, tape, dict({"Content-Type": "text/plain"}, **(headers or {})))

    def board(self, limit=1000, offset=0):
        import json
        status, _, body = self.request("GET", f"/api/board?limit={limit}&offset={offset}")
        if status != 200:
            fail(f"the board answered {status}: {body!r}")
        return json.loads(body)

    def stop(self, sig=signal.SIGTERM, timeout=60):
        self.process.send_signal(sig)
        status = self.process.wait(timeout=timeout)
        self.reader.join(timeout=5)
        return status


def tapegen_cycles(build_dir, work_dir, cycles, out):
    """A tape of `cycles` whole games (trench-tapegen --cycles), made in a copy of the defaults."""
    share = os.path.join(build_dir, "share", "trench")
    folder = os.path.join(work_dir, f"tapegen-{cycles}")
    os.makedirs(folder, exist_ok=True)
    for name in ("ql.pic", "scores.txt"):
        subprocess.run(["cp", os.path.join(share, name), folder], check=True)
    subprocess.run([os.path.join(build_dir, "trench-tapegen"), "--cycles", str(cycles), out],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL)
    return open(out, "rb").read()


def pilot_game(build_dir, work_dir, name, frames):
    """One game: `name` at the title, then the pilot's steering for `frames` frames (its
    Esc dropped), so the flight lasts a little longer than that."""
    out = os.path.join(work_dir, f"pilot-{frames}.tape")
    subprocess.run([os.path.join(build_dir, "trench-tapegen"), "--frames", str(frames), out],
                   check=True, stdout=subprocess.DEVNULL)
    lines = [l for l in open(out).read().splitlines() if l and not l.startswith("#")]
    return (f'0 "{name}" enter\n' + "\n".join(lines[:-1]) + "\n").encode()


def headless_games(build_dir, work_dir, tape, max_reads=100_000):
    """The (name, score) of each game over in the headless replay of a whole-cycle tape:
    scores from its trace, names from the tape's quoted texts before each Enter. A tape
    that ends at a game over leaves the replay on the high-score screen to its read limit."""
    import json
    folder = os.path.join(work_dir, "headless")
    subprocess.run(["rm", "-rf", folder], check=True)
    os.makedirs(folder)
    share = os.path.join(build_dir, "share", "trench")
    for name in ("ql.pic", "scores.txt"):
        subprocess.run(["cp", os.path.join(share, name), folder], check=True)
    open(os.path.join(folder, "t.tape"), "wb").write(tape)
    subprocess.run([os.path.join(build_dir, "trench-headless"), "--tape", "t.tape", "--trace",
                    "trace.jsonl", "--max-reads", str(max_reads)], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    scores = []
    for line in open(os.path.join(folder, "trace.jsonl")):
        frame = json.loads(line)
        if "flight" in frame and frame["read"] is None:
            scores.append(frame["score"])
    names, typed = [], ""
    for line in tape.decode().splitlines():
        for token in re.findall(r'"[^"]*"|\S+', line)[1:] if line and line[0] != "#" else []:
            if token.startswith('"'):
                typed += token[1:-1]
            elif token == "enter":
                names.append(typed)
                typed = ""
    return list(zip(names, scores))
