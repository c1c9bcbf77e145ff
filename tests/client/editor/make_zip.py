#!/usr/bin/env python3
"""Makes ZIP archives for the world install tests, good and hostile.

make_zip.py OUT [--folder DIR] [--entry NAME TEXT] [--ctrl-entry NAME TEXT] [--link NAME TARGET] [--bad-crc] [--truncate N]
    [--pad N] [--bomb MEGABYTES]
"""
import sys
import zipfile
import os
import stat

args = sys.argv[1:]
out = args.pop(0)
entries, links = [], []
folder = None
bad_crc = False
truncate = None
pad = 0
bomb = 0
while args:
    a = args.pop(0)
    if a == "--folder":
        folder = args.pop(0)
    elif a == "--entry":
        entries.append((args.pop(0), args.pop(0)))
    elif a == "--ctrl-entry":
        entries.append((args.pop(0) + "\x01", args.pop(0)))
    elif a == "--link":
        links.append((args.pop(0), args.pop(0)))
    elif a == "--bad-crc":
        bad_crc = True
    elif a == "--truncate":
        truncate = int(args.pop(0))
    elif a == "--pad":
        pad = int(args.pop(0))
    elif a == "--bomb":
        bomb = int(args.pop(0))

with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    if folder:
        for root, _, files in os.walk(folder):
            for f in sorted(files):
                full = os.path.join(root, f)
                z.write(full, os.path.relpath(full, folder))
    for name, text in entries:
        z.writestr(zipfile.ZipInfo(name), text.encode("latin-1"), zipfile.ZIP_DEFLATED)
    for name, target in links:
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = (stat.S_IFLNK | 0o777) << 16
        z.writestr(info, target)
    if pad:
        z.writestr(zipfile.ZipInfo("padding.txt"), os.urandom(pad), zipfile.ZIP_STORED)
    if bomb:
        z.writestr(zipfile.ZipInfo("bomb.bin"), b"\0" * (bomb << 20), zipfile.ZIP_DEFLATED)

data = bytearray(open(out, "rb").read())
if bad_crc:
    # The first local header's CRC field, and the central directory's copy of it.
    data[14] ^= 0xFF
    cd = data.rfind(b"PK\x01\x02")
    data[cd + 16] ^= 0xFF
if truncate is not None:
    data = data[:truncate]
open(out, "wb").write(bytes(data))
