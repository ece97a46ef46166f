#!/usr/bin/env python3
"""A real HTTP server on 127.0.0.1 for the players list's tests, up while one test program runs.

Run as: players_server.py PROGRAM [ARGS...]
The program finds the server in the environment variable VELMORA_TEST_HTTP ("127.0.0.1:PORT"). When the
program ends the server stops, and the program's exit code is this script's.

Resources (each list is fetched from an address of its own, so one program tries several servers):
  /annbob/players.txt   Ann, "Bob ", an empty line and Ann again, each ended by CR LF
  /spaces/players.txt   names with leading and trailing blanks
  /large/players.txt    3000 names, many reads of 4096 bytes
  /huge/players.txt     200000 names of 13 bytes a line, past the body's limit
  /missing/players.txt  404
  /slow/players.txt     held until /slow/release is asked for, then "Ann" CR LF
  /hang/players.txt     never answers (until the server stops)
  /count/NAME           how many times /NAME/players.txt was asked for
Hostile ones, each bounded in time (at most 60 s, or until the server stops):
  /redirect/players.txt  302 back to itself, for ever
  /drip/players.txt      "Ann" CR LF "Bo", then one more byte every half second
  /lying/players.txt     announces 100000 bytes, sends "Ann" CR LF "Bob" CR LF "Ci" and then nothing
  /early/players.txt     announces 100 bytes, sends "Ann" CR LF "Bob" CR LF "Ci" and closes
"""
import http.server
import os
import subprocess
import sys
import threading
from collections import Counter

BODIES = {
    "annbob": b"Ann\r\nBob \r\n\r\nAnn\r\n",
    "spaces": b"  Cid \t\r\nDee\r\n",
    "large": b"".join(b"Player%04d\r\n" % i for i in range(3000)),
    "huge": b"".join(b"Name%07d\r\n" % i for i in range(200000)),  # 2.6 MB
}

stopping = threading.Event()
slow_released = threading.Event()
counts = Counter()
counts_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if len(parts) == 2 and parts[1] == "players.txt":
            with counts_lock:
                counts[parts[0]] += 1
        if len(parts) == 2 and parts[0] == "count":
            with counts_lock:
                self.answer(200, str(counts[parts[1]]).encode())
        elif parts == ["slow", "release"]:
            slow_released.set()
            self.answer(200, b"released")
        elif parts == ["slow", "players.txt"]:
            slow_released.wait(60)
            self.answer(200, b"Ann\r\n")
        elif parts == ["hang", "players.txt"]:
            stopping.wait(60)
        elif parts == ["redirect", "players.txt"]:
            self.send_response(302)
            self.send_header("Location", "/redirect/players.txt")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif parts == ["drip", "players.txt"]:
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            self.wfile.write(b"Ann\r\nBo")
            self.wfile.flush()
            for _ in range(120):
                if stopping.wait(0.5):
                    break
                try:
                    self.wfile.write(b"b")
                    self.wfile.flush()
                except OSError:
                    break
        elif parts[1:] == ["players.txt"] and parts[0] in ("lying", "early"):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", "100000" if parts[0] == "lying" else "100")
            self.end_headers()
            self.wfile.write(b"Ann\r\nBob\r\nCi")
            self.wfile.flush()
            if parts[0] == "lying":
                stopping.wait(60)
        elif len(parts) == 2 and parts[1] == "players.txt" and parts[0] in BODIES:
            self.answer(200, BODIES[parts[0]])
        else:
            self.answer(404, b"Not Found\r\n")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    env = dict(os.environ, VELMORA_TEST_HTTP="127.0.0.1:%d" % server.server_address[1])
    try:
        code = subprocess.call(sys.argv[1:], env=env)
    finally:
        stopping.set()
        slow_released.set()
        server.shutdown()
        server.server_close()
    return code


if __name__ == "__main__":
    sys.exit(main())
