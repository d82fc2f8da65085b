"""A stand-in score board on loopback for the tests of the game's sender (imported, not a
test of its own; standard library only). It keeps every tape POSTed to /api/games and
answers as its mode says, a mode that the test may change at any moment:

  ok         201 with one entry, as the board answers a tape with a new game
  hold       the same, after `hold_s` seconds (a slow board, or one that never answers)
  proxy413   nginx's HTML page for a body over its limit, which says nothing of the tape
  refuse     422 in the board's JSON: the board will never take this tape
"""
import http.server
import json
import threading
import time

NGINX_413 = (b"<html>\r\n<head><title>413 Request Entity Too Large</title></head>\r\n"
             b"<body>\r\n<center><h1>413 Request Entity Too Large</h1></center>\r\n"
             b"<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n")


class StandInBoard:
    def __init__(self, mode="ok", hold_s=0.0):
        self.mode = mode
        self.hold_s = hold_s
        self.tapes = []  # every body POSTed, in order
        self.lock = threading.Lock()
        self.answered = 0
        board = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                with board.lock:
                    board.tapes.append(body.decode("utf-8", "replace"))
                    board.answered += 1
                    mode, hold_s, count = board.mode, board.hold_s, board.answered
                if mode == "hold":
                    time.sleep(hold_s)
                if mode == "proxy413":
                    self.answer(413, "text/html", NGINX_413)
                elif mode == "refuse":
                    self.answer(422, "application/json", b'{"error":"the tape finishes no game"}')
                else:
                    entry = {"name": "Pilot", "score": len(body), "rank": 1}
                    self.answer(201, "application/json",
                                json.dumps({"tape": str(count), "games": [entry]}).encode())

            def answer(self, status, kind, body):
                try:
                    self.send_response(status)
                    self.send_header("Content-Type", kind)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                except OSError:  # the game went, or cut the transfer off
                    pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def received(self):
        with self.lock:
            return list(self.tapes)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
