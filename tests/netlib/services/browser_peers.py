#!/usr/bin/env python3
"""A scripted master server and one game server for the browser tests.

Prints "<master port> <server port> <pid>". The master answers every '?' request with a list that
holds the game server; the server answers pings and player queries and takes TCP calls on its port.
Every datagram the server receives is appended, hex-encoded, to <dir>/server.log.
"""
import os
import select
import socket
import struct
import sys
import ctypes

# Ends with the test that started it, however the test ended (PR_SET_PDEATHSIG, SIGKILL).
ctypes.CDLL(None).prctl(1, 9)

folder = sys.argv[1]
master = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
master.bind(("127.0.0.1", 0))
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 0))
server_port = server.getsockname()[1]
tcp = socket.socket()
tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
tcp.bind(("127.0.0.1", server_port))
tcp.listen(4)
print(master.getsockname()[1], server_port, os.getpid(), flush=True)

held = []
while True:
    ready, _, _ = select.select([master, server, tcp], [], [])
    for s in ready:
        if s is tcp:
            conn, _ = tcp.accept()
            held.append(conn)
            continue
        data, peer = s.recvfrom(2048)
        if s is master and data.startswith(b"?"):
            reply = struct.pack("<HHHH", 0x0202, 0xA124, 1, 12) + bytes([127, 0, 0, 1])
            reply += bytes([127, 0, 0, 1]) + struct.pack("<I", server_port) + bytes([2, 7, 0x24, 7])
            master.sendto(reply, peer)
        elif s is server:
            with open(os.path.join(folder, "server.log"), "a") as log:
                log.write(data.hex() + "\n")
            if data.startswith(b"P"):
                server.sendto(b"#name=Py Server [world=evergreen] //Rules: noPK //ID:0000ABCD "
                              b"//TM:00000000 //US:1.2.3\0", peer)
            elif data.startswith(b"Q"):
                server.sendto(b"Q1A,2B,\0", peer)
