#!/usr/bin/env python3
"""A small web site for the world search tests: serves the files of a folder.

/redir/<name> answers 302 to /<name>; /stall/<name> sends the head and a few bytes and then waits.
A request with an absolute address is answered as a proxy would, from the same folder.
Prints "<port> <pid>" and serves until killed.
"""
import http.server
import os
import sys
import time
import ctypes

# Ends with the test that started it, however the test ended (PR_SET_PDEATHSIG, SIGKILL).
ctypes.CDLL(None).prctl(1, 9)

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        # An absolute address is a request to a proxy: it is served as its path here.
        if self.path.startswith("http://"):
            self.path = "/" + self.path[7:].partition("/")[2]
        parts = self.path.split("/")
        if len(parts) == 3 and parts[1] == "redir":
            self.send_response(302)
            self.send_header("Location", "/" + parts[2])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if len(parts) == 3 and parts[1] == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "200000")
            self.end_headers()
            self.wfile.write(b"PK\x03\x04" + b"x" * 2000)
            self.wfile.flush()
            time.sleep(120)
            return
        path = os.path.join(folder, self.path.lstrip("/"))
        if not os.path.isfile(path) or ".." in self.path:
            self.send_response(404)
            body = b"<html>not here</html>"
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], os.getpid(), flush=True)
server.serve_forever()
