# A telnet host for the library's negotiation test: listens on 127.0.0.1, prints its port, sends
# option requests and a prompt, prints (hex) what the client answered, waits for the typed login
# (up to its CR), then sends one lobby line.
import socket
import sys
import ctypes

# Ends with the test that started it, however the test ended (PR_SET_PDEATHSIG, SIGKILL).
ctypes.CDLL(None).prctl(1, 9)

EXPECTED_REPLY_BYTES = 24  # WILL 3, DO 1, WON'T 24 and the 15-byte terminal type
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(1)
# Bounds that only catch a hang.
server.settimeout(120)
print(server.getsockname()[1], flush=True)
conn, _ = server.accept()
conn.settimeout(120)
IAC, DO, WILL, SB, SE = 255, 253, 251, 250, 240
conn.sendall(bytes([IAC, DO, 3, IAC, WILL, 1, IAC, DO, 24, IAC, SB, 24, 1, IAC, SE]) + b"login: ")
got = b""
try:
    # Only the reply: a slow machine may hand over the typed login in the same read.
    while len(got) < EXPECTED_REPLY_BYTES:
        chunk = conn.recv(EXPECTED_REPLY_BYTES - len(got))
        if not chunk:
            break
        got += chunk
except socket.timeout:
    pass
print(got.hex(), flush=True)
login = b""
try:
    while b"\r" not in login:
        chunk = conn.recv(100)
        if not chunk:
            break
        login += chunk
except socket.timeout:
    pass
print(login.decode("latin-1").strip(), flush=True)
conn.sendall(sys.argv[1].encode("latin-1"))
try:
    conn.recv(100)
except socket.timeout:
    pass
conn.close()
