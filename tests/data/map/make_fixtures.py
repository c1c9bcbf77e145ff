#!/usr/bin/env python3
"""Writes the map file fixtures at their field offsets, independently of the game's structs."""
import struct, os

here = os.path.dirname(os.path.abspath(__file__))

def link(in_use, image, x, y, kind, target, group, theme, camp, name, music, tmap, weather, fx, used, token, style):
    rec = bytearray(800)
    struct.pack_into('<5i', rec, 0, in_use, image, x, y, kind)
    struct.pack_into('<3i', rec, 100, target, group, theme)
    rec[112:112 + 80] = camp.ljust(80, b'\0')[:80]
    rec[192:192 + 128] = name.ljust(128, b'\0')[:128]
    rec[320:320 + 80] = music.ljust(80, b'\0')[:80]
    struct.pack_into('<8i', rec, 400, 77, tmap, weather, fx, used, token, style, 0)
    return bytes(rec)

links = [
    link(1, 3, 100, 120, 2, 5, -4, 7, b'campfire.jpg', b'Old Mill', b'#nochange', 2, 3, 5, 1, -12, 2),
    link(1, 2000, 10, 20, 1, 9, 1, 0, b'x' * 80, b'y' * 128, b'z' * 80, 0, 0, 0, 0, 0, 0),
]
open(os.path.join(here, 'links.obl'), 'wb').write(b''.join(links))

def obj(in_use, name, l, t, r, b):
    rec = bytearray(48)
    struct.pack_into('<i', rec, 0, in_use)
    rec[4:32] = name.ljust(28, b'\0')[:28]
    struct.pack_into('<4i', rec, 32, l, t, r, b)
    return bytes(rec)

objects = [obj(0, b'', 0, 0, 0, 0), obj(1, b'well', 10, 20, 42, 52), obj(1, b'n' * 28, 1, 2, 3, 4)]
open(os.path.join(here, 'objects.obr'), 'wb').write(b''.join(objects))

def placement(mid, x, y, r):
    rec = bytearray(276)
    struct.pack_into('<5i', rec, 0, mid, x, y, r, 0x1234)
    return bytes(rec)

open(os.path.join(here, 'short.mon'), 'wb').write(placement(7, 30, 40, 48) + placement(0, 0, 0, 0))

# An 8-bit terrain picture with a grey palette (entry i is grey i): its indices are the ids 0..9
# of the cells, which a palette-matching reader would turn into other numbers.
w, h = 8, 4
rows = [[(x + y) % 10 for x in range(w)] for y in range(h)]
palette = b''.join(bytes((i, i, i, 0)) for i in range(256))
pixels = b''.join(bytes(row) for row in reversed(rows))  # bottom row first, 8 bytes is already aligned
offset = 14 + 40 + len(palette)
header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
open(os.path.join(here, 'grey.ter'), 'wb').write(header + info + palette + pixels)
