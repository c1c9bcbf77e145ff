#!/usr/bin/env python3
"""A scripted HTTP peer for the client tests: each path is one kind of reply, good or hostile.

Prints "<port> <pid>" and serves until killed. The raw bytes of the last request go to <dir>/last.
A request line with an absolute address is answered as a proxy would, and recorded the same way.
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


def reply(conn, status, body=b"", headers=None, length=True, version="HTTP/1.0"):
    head = "%s %s\r\n" % (version, status)
    for h in headers or []:
        head += h + "\r\n"
    if length:
        head += "Content-Length: %d\r\n" % len(body)
    conn.sendall(head.encode() + b"\r\n" + body)


def handle(conn, port):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    line = head.split(b"\r\n")[0].decode("latin-1")
    for h in head.split(b"\r\n")[1:]:
        if h.lower().startswith(b"content-length:"):
            want = int(h.split(b":")[1])
            while len(rest) < want:
                rest += conn.recv(65536)
    with open(os.path.join(folder, "last.tmp"), "wb") as f:
        f.write(head + b"\r\n\r\n" + rest)
    os.replace(os.path.join(folder, "last.tmp"), os.path.join(folder, "last"))
    target = line.split(" ")[1]
    if target.startswith("http://"):
        target = "/" + target[7:].partition("/")[2]
    here = "http://127.0.0.1:%d" % port
    parts = target.split("/")
    if target == "/ok":
        reply(conn, "200 OK", b"hello")
    elif target == "/post":
        reply(conn, "200 OK", b"got " + rest)
    elif target == "/http11":
        reply(conn, "200 OK", b"eleven", version="HTTP/1.1")
    elif target == "/nolen":
        reply(conn, "200 OK", b"no length here", length=False)
    elif target == "/empty":
        reply(conn, "200 OK", b"")
    elif target == "/404":
        reply(conn, "404 Not Found", b"missing page")
    elif target == "/short":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhalf")
    elif target == "/badlen":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: ten\r\n\r\nhello")
    elif target == "/neglen":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nhello")
    elif target == "/twolen":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\nhello")
    elif target == "/noversion":
        conn.sendall(b"hello there, no status line\r\n")
    elif target == "/bighead":
        reply(conn, "200 OK", b"hello", headers=["X-Big: " + "a" * (1 << 20)])
    elif target == "/bigheadlines":
        reply(conn, "200 OK", b"hello", headers=["X-L%d: %s" % (i, "b" * 1000) for i in range(80)])
    elif target == "/stall":
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\nfirst")
        time.sleep(30)
    elif target == "/ftp":
        reply(conn, "302 Found", headers=["Location: ftp://127.0.0.1/x"])
    elif target == "/nolocation":
        reply(conn, "302 Found", b"moved")
    elif len(parts) == 4 and parts[1] == "redir":
        code, kind = parts[2], parts[3]
        location = {"abs": here + "/ok", "rel": "../../ok", "blank": "     " + here + "/ok",
                    "root": "/ok"}[kind]
        reply(conn, code + " Moved", b"redirect body", headers=["Location: " + location])
    elif len(parts) == 3 and parts[1] == "hops":
        n = int(parts[2])
        if n == 0:
            reply(conn, "200 OK", b"arrived")
        else:
            reply(conn, "302 Found", headers=["Location: /hops/%d" % (n - 1)])
    elif target == "/300":
        reply(conn, "300 Multiple", b"choices", headers=["Location: /ok"])
    else:
        reply(conn, "404 Not Found", b"unknown")


def serve(conn, port):
    try:
        handle(conn, port)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    if len(sys.argv) > 2:
        # https: the certificate and key files follow the folder.
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
    else:
        context = None
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    print(port, os.getpid(), flush=True)
    while True:
        conn, _ = listener.accept()
        if context is not None:
            try:
                conn = context.wrap_socket(conn, server_side=True)
            except (OSError, ValueError):
                conn.close()
                continue
        threading.Thread(target=serve, args=(conn, port), daemon=True).start()


main()
