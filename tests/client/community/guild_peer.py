#!/usr/bin/env python3
"""Stands in for the guild web script in the community tests.

Prints "<port> <pid>" and serves until killed. Every request's raw bytes are appended to
<dir>/requests (each preceded by a line "=== <n>") and written to <dir>/last. A script action
answers with the file <dir>/reply-<action> when it exists, else 404. A few fixed paths give the
awkward replies. A request line with an absolute address is answered as a proxy would.
"""
import os
import socket
import sys
import threading
import time
import ctypes

# Ends with the test that started it, however the test ended (PR_SET_PDEATHSIG, SIGKILL).
ctypes.CDLL(None).prctl(1, 9)

folder = sys.argv[1]
lock = threading.Lock()
count = [0]
SCRIPT = "/cgi-bin/myCGI/qf-guilds.cgi/MVN/"


def reply(conn, status, body=b"", length=True, more=""):
    head = "HTTP/1.0 %s\r\n" % status + more
    if length:
        head += "Content-Length: %d\r\n" % len(body)
    conn.sendall(head.encode() + b"\r\n" + body)


def record(raw):
    with lock:
        count[0] += 1
        with open(os.path.join(folder, "requests"), "ab") as f:
            f.write(b"=== %d\n" % count[0] + raw + b"\n")
        with open(os.path.join(folder, "last.tmp"), "wb") as f:
            f.write(raw)
        os.replace(os.path.join(folder, "last.tmp"), os.path.join(folder, "last"))


def handle(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    for h in head.split(b"\r\n")[1:]:
        if h.lower().startswith(b"content-length:"):
            want = int(h.split(b":")[1])
            while len(rest) < want:
                more = conn.recv(65536)
                if not more:
                    break
                rest += more
    record(head + b"\r\n\r\n" + rest)
    target = head.split(b"\r\n")[0].decode("latin-1").split(" ")[1]
    if target.startswith("http://"):
        target = "/" + target[7:].partition("/")[2]
    if target == "/headers-only":
        reply(conn, "200 OK", b"")
    elif target == "/moved":
        reply(conn, "302 Found", b"moved", more="Location: /echo\r\n")
    elif target == "/see-other":
        reply(conn, "303 See Other", b"see", more="Location: /echo\r\n")
    elif target == "/error":
        reply(conn, "500 Server Error", b"[MESSAGEBOX]\r\ntitle=Oops\r\nmsg=broken\r\n")
    elif target == "/stall":
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\nfirst")
        time.sleep(20)
    elif target.startswith("/big/"):
        letter = target[5:6].encode()
        reply(conn, "200 OK", letter * 300000)
    elif target.startswith(SCRIPT):
        action = target[len(SCRIPT):].split("/")[0]
        path = os.path.join(folder, "reply-" + action)
        if os.path.exists(path):
            with open(path, "rb") as f:
                reply(conn, "200 OK", f.read())
        else:
            reply(conn, "404 Not Found", b"no such action")
    elif target == "/echo":
        reply(conn, "200 OK", b"got " + rest)
    else:
        reply(conn, "404 Not Found", b"unknown")


def serve(conn):
    try:
        handle(conn)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], os.getpid(), flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


main()
