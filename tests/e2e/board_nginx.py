# The board behind nginx (board_nginx.sh): the sample site with this run's ports, a CA
# and a certificate for 127.0.0.1 made here, the board trusting the proxy on 127.0.0.1.
import os, re, socket, ssl, subprocess, sys, time
build_dir, source_dir, work, nginx = sys.argv[1:5]
sys.path.insert(0, os.path.join(source_dir, "tests", "e2e"))
from board_server import *


def run(*command):
    subprocess.run(command, check=True, cwd=work, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


# A CA of the test's own, and the proxy's certificate signed by it.
run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
    "ca.pem", "-days", "2", "-subj", "/CN=trench test CA")
run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", "site.key", "-out",
    "site.csr", "-subj", "/CN=127.0.0.1")
open(os.path.join(work, "site.ext"), "w").write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
run("openssl", "x509", "-req", "-in", "site.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
    "-CAcreateserial", "-out", "site.pem", "-days", "2", "-extfile", "site.ext")

board = Board(build_dir, os.path.join(work, "board"), "--trusted-proxy", "127.0.0.1",
              "--submissions-per-minute", "1")
with socket.socket() as probe:
    probe.bind(("127.0.0.1", 0))
    https_port = probe.getsockname()[1]

# The sample site as shipped, with this run's addresses, certificate and board.
site = open(os.path.join(source_dir, "data", "nginx-trench-board.conf")).read()
site = site.replace("listen 443 ssl http2;", f"listen 127.0.0.1:{https_port} ssl http2;")
site = site.replace("listen [::]:443 ssl http2;\n", "")
site = site.replace("/etc/ssl/certs/board.example.org.pem", os.path.join(work, "site.pem"))
site = site.replace("/etc/ssl/private/board.example.org.key", os.path.join(work, "site.key"))
site = site.replace("127.0.0.1:8370", f"127.0.0.1:{board.port}")
if f"127.0.0.1:{board.port}" not in site or str(https_port) not in site:
    fail("the sample site no longer has the lines this test sets")
user = "user root;\n" if os.geteuid() == 0 else ""  # workers that can read the test's folder
open(os.path.join(work, "nginx.conf"), "w").write(f"""{user}worker_processes 1;
pid {work}/nginx.pid;
error_log {work}/nginx-error.log;
events {{ worker_connections 64; }}
http {{
    access_log {work}/nginx-access.log;
    client_body_temp_path {work}/body;
    proxy_temp_path {work}/proxy;
    fastcgi_temp_path {work}/fastcgi;
    uwsgi_temp_path {work}/uwsgi;
    scgi_temp_path {work}/scgi;
{site}
}}
""")
proxy = subprocess.Popen([nginx, "-p", work, "-c", os.path.join(work, "nginx.conf"), "-g",
                          "daemon off;"], stderr=subprocess.PIPE, text=True)
try:
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", https_port), timeout=1).close()
            break
        except OSError:
            if proxy.poll() is not None:
                fail(f"nginx did not start: {proxy.stderr.read()}")
            time.sleep(0.05)

    tape = os.path.join(work, "ann.tape")
    open(tape, "w").write('0 "ANN" enter\n')
    url = f"https://127.0.0.1:{https_port}"

    def submit():
        return subprocess.run([os.path.join(build_dir, "trench-submit"), tape, url],
                              env=dict(os.environ, CURL_CA_BUNDLE=os.path.join(work, "ca.pem")),
                              capture_output=True, text=True, timeout=60)

    first = submit()
    if first.returncode != 0 or not re.search(r"^rank 1  score \d+  ANN$", first.stdout, re.M):
        fail(f"trench-submit over https: status {first.returncode}: {first.stdout} {first.stderr}")
    print(f"trench-submit over https: {first.stdout.splitlines()[0]}")

    # A second client (another address) behind the same proxy, with a forged header of
    # its own: its own bucket, so its tape is taken where the first client's next is not.
    context = ssl.create_default_context(cafile=os.path.join(work, "ca.pem"))
    raw = socket.socket()
    raw.bind(("127.0.0.2", 0))
    raw.connect(("127.0.0.1", https_port))
    with context.wrap_socket(raw, server_hostname="127.0.0.1") as other:
        body = b'0 "BEA" enter\n'
        other.sendall(b"POST /api/games HTTP/1.1\r\nHost: board\r\nConnection: close\r\n"
                      b"X-Forwarded-For: 192.0.2.1\r\nContent-Type: text/plain\r\n"
                      b"Content-Length: %d\r\n\r\n" % len(body) + body)
        answer = b""
        while chunk := other.recv(65536):
            answer += chunk
    if not answer.startswith(b"HTTP/1.1 201"):
        fail(f"the second client: {answer[:300]!r}")
    again = submit()
    if again.returncode != 3 or "429" not in again.stderr:
        fail(f"the first client's second tape: status {again.returncode}: {again.stderr}")
    print("second client 201, first client's next 429")
    time.sleep(0.3)
    peers = {line.split()[1] for line in board.log if " POST /api/games " in line}
    if peers != {"127.0.0.1", "127.0.0.2"}:
        fail(f"the board saw the clients as {peers}, not 127.0.0.1 and 127.0.0.2")
    print("PASS: two clients, two buckets:", " ".join(sorted(peers)))
finally:
    proxy.terminate()
    proxy.wait(timeout=10)
    board.stop()
