#!/usr/bin/env python3
"""Writes the hostile and odd archives the extraction tests use into the folder given."""
import os
import struct
import sys
import zipfile
import zlib

out = sys.argv[1]


def path(name):
    return os.path.join(out, name)


def single(name, entry, data=b"payload", method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path(name), "w", method) as z:
        z.writestr(entry, data, compress_type=method)


def with_good(name, bad_entry):
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("good.txt", b"fine")
        z.writestr(bad_entry, b"evil")


with_good("dotdot.zip", "../escaped.txt")
with_good("inner_dotdot.zip", "a/../../escaped.txt")
with_good("absolute.zip", "/tmp/escaped_abs.txt")
with_good("drive.zip", "C:\\escaped.txt")
with_good("long_name.zip", "n" * 1000)
with_good("through_link.zip", "out/escaped.txt")

link = zipfile.ZipInfo("link")
link.create_system = 3
link.external_attr = (0o120777 << 16)
with zipfile.ZipFile(path("symlink.zip"), "w") as z:
    z.writestr("good.txt", b"fine")
    z.writestr(link, b"/etc/passwd")

single("bomb.zip", "zeros.bin", b"\0" * (3 << 20))
single("bzip2.zip", "b.txt", b"bzip data " * 10, zipfile.ZIP_BZIP2)
single("stored.zip", "s.txt", b"stored bytes", zipfile.ZIP_STORED)

with zipfile.ZipFile(path("stored_then_bzip2.zip"), "w") as z:
    z.writestr(zipfile.ZipInfo("first.txt"), b"written before")
    z.writestr("b.txt", b"bzip data " * 10, zipfile.ZIP_BZIP2)
    z.writestr(zipfile.ZipInfo("after.txt"), b"never reached")

with zipfile.ZipFile(path("empty_entry.zip"), "w") as z:
    z.writestr("deep/er/empty.txt", b"")
    z.writestr("two/levels/file.txt", b"content")

# The CRC flipped in both headers, so only the data can tell.
single("bad_crc.zip", "c.txt", b"some text that has a crc")
raw = bytearray(open(path("bad_crc.zip"), "rb").read())
crc_local = 14
raw[crc_local] ^= 0xFF
central = raw.find(b"PK\x01\x02")
raw[central + 16] ^= 0xFF
open(path("bad_crc.zip"), "wb").write(bytes(raw))

# Sizes stated smaller than what the data gives, in both headers.
single("lying_size.zip", "l.txt", b"x" * 5000)
raw = bytearray(open(path("lying_size.zip"), "rb").read())
struct.pack_into("<I", raw, 22, 10)
central = raw.find(b"PK\x01\x02")
struct.pack_into("<I", raw, central + 24, 10)
open(path("lying_size.zip"), "wb").write(bytes(raw))

good = open(path("stored.zip"), "rb").read()
open(path("truncated.zip"), "wb").write(good[: len(good) // 2])
open(path("not_zip.zip"), "wb").write(b"MZ this is no archive at all")
open(path("empty.zip"), "wb").write(b"")

# Two hundred central entries over one entry's packed data: each unpacks the same 5 MB.
packed_zeros = zlib.compressobj(9, zlib.DEFLATED, -15)
zeros = b"\0" * (5 << 20)
data = packed_zeros.compress(zeros) + packed_zeros.flush()
crc = zlib.crc32(zeros)
local = struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, 0, 8, 0, 0, crc, len(data), len(zeros), 8, 0)
local += b"f000.bin" + data
central = b""
for i in range(200):
    name = b"f%03d.bin" % i
    central += struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", 20, 20, 0, 8, 0, 0, crc, len(data),
                           len(zeros), len(name), 0, 0, 0, 0, 0, 0) + name
end = struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, 200, 200, len(central), len(local), 0)
open(path("overlapping.zip"), "wb").write(local + central + end)
