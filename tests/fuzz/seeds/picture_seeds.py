#!/usr/bin/env python3
# Writes the PNG and icon seeds that reach the readers' palette,
# transparency and background code: PNG pictures of each colour type with
# a bKGD chunk (and tRNS where the type has one), and icons whose picture
# is a PNG with a palette, grey levels or true colour without alpha.
#   tests/fuzz/seeds/picture_seeds.py   (from anywhere; rewrites the files)
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def samples_per_pixel(color_type):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]


def png(width, height, depth, color_type, extra):
    """A picture of a diagonal pattern; `extra` chunks go before its data."""
    bits = depth * samples_per_pixel(color_type)
    row_bytes = (width * bits + 7) // 8
    top = (1 << depth) - 1
    raw = bytearray()
    for y in range(height):
        raw.append(y % 5)  # every filter type in turn
        values = [((x + y) * 3 + s) % (top + 1) for x in range(width) for s in range(samples_per_pixel(color_type))]
        if depth < 8:
            row = bytearray(row_bytes)
            for i, v in enumerate(values):
                row[i * depth // 8] |= v << (8 - depth - (i * depth) % 8)
            raw += row
        elif depth == 8:
            raw += bytes(values)
        else:
            raw += b"".join(struct.pack(">H", v * 257 % 65536) for v in values)
    header = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + b"".join(chunk(k, d) for k, d in extra)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def palette(count):
    return b"".join(bytes([i * 40 % 256, 255 - i * 30 % 256, i * 70 % 256]) for i in range(count))


def icon(picture, size):
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(picture), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + picture


PNGS = {
    "palette4-bkgd-trns.png": png(8, 8, 4, 3, [(b"PLTE", palette(6)), (b"tRNS", b"\x00\x80\xff"),
                                               (b"bKGD", b"\x04")]),
    "gray2-bkgd-trns.png": png(8, 8, 2, 0, [(b"bKGD", b"\x00\x02"), (b"tRNS", b"\x00\x01")]),
    "gray-alpha16-bkgd.png": png(4, 4, 16, 4, [(b"bKGD", b"\x80\x00")]),
    "rgb8-bkgd-trns.png": png(8, 8, 8, 2, [(b"bKGD", b"\x00\x10\x00\x20\x00\x30"),
                                           (b"tRNS", b"\x00\x00\x00\x03\x00\x06")]),
    "rgba16-bkgd.png": png(4, 4, 16, 6, [(b"bKGD", b"\x12\x34\x56\x78\x9a\xbc")]),
}

ICONS = {
    "png-palette8-bkgd-trns.ico": icon(png(16, 16, 8, 3, [(b"PLTE", palette(20)), (b"tRNS", b"\x00" * 3 + b"\x40"),
                                                          (b"bKGD", b"\x07")]), 16),
    "png-gray4-bkgd-trns.ico": icon(png(16, 16, 4, 0, [(b"bKGD", b"\x00\x09"), (b"tRNS", b"\x00\x00")]), 16),
    "png-rgb8-trns.ico": icon(png(16, 16, 8, 2, [(b"tRNS", b"\x00\x00\x00\x03\x00\x06")]), 16),
}

for folder, files in (("skin_acPNG", PNGS), ("skin_acIcoFile", ICONS)):
    for name, data in files.items():
        with open(os.path.join(HERE, folder, name), "wb") as f:
            f.write(data)
