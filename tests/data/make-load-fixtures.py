#!/usr/bin/env python3
"""Writes the small pictures of the load tests into this folder.

*-1x1.bmp: one white pixel in each pixel coding that is not read straight
into the bitmap (run-length 8 and 4 bits, 2 bits, 16 bits, bit fields). The
tests append gigabytes of zeros to copies of them: a load must still read
no more than the one pixel needs.

rle8-claims-32768x32768.bmp: 1,080 bytes whose header claims 32768 x 32768
pixels of 8 bits (1 GiB), with no pixel data but the end mark.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, bits, compression, pixels, palette=(), masks=()):
    extra = b"".join(struct.pack("<I", m) for m in masks)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(extra) + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                       len(pixels), 2835, 2835, len(palette), 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + extra + table + pixels


BLACK_WHITE = ((0, 0, 0), (255, 255, 255))
FILES = {
    "rle8-1x1.bmp": bmp(1, 1, 8, 1, bytes((1, 1, 0, 1)), BLACK_WHITE),
    "rle4-1x1.bmp": bmp(1, 1, 4, 2, bytes((1, 0x10, 0, 1)), BLACK_WHITE),
    "2bit-1x1.bmp": bmp(1, 1, 2, 0, bytes((0xC0, 0, 0, 0)),
                        ((0, 0, 0), (255, 0, 0), (0, 255, 0), (255, 255, 255))),
    "16bit-1x1.bmp": bmp(1, 1, 16, 0, struct.pack("<HH", 0x7FFF, 0)),
    "bitfields565-1x1.bmp": bmp(1, 1, 16, 3, struct.pack("<HH", 0xFFFF, 0),
                                masks=(0xF800, 0x07E0, 0x001F)),
    "rle8-claims-32768x32768.bmp": bmp(32768, 32768, 8, 1, bytes((0, 1)),
                                       [(i, i, i) for i in range(256)]),
}

for name, data in FILES.items():
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)
