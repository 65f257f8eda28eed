#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""make-ico.py OUT.ico PNG...: packs PNG pictures as they are into a Windows icon file (an
icon directory of PNG entries, which Windows reads since Vista)."""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pictures = [open(path, "rb").read() for path in sys.argv[2:]]
    entries, offset = [], 6 + 16 * len(pictures)
    for data in pictures:
        width, height = png_size(data)
        if width > 256 or height > 256:
            sys.exit("make-ico: a picture larger than 256 x 256")
        # 256 is written as 0.
        entries.append(struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                                   len(data), offset))
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, len(pictures)))
        out.write(b"".join(entries))
        out.write(b"".join(pictures))


if __name__ == "__main__":
    main()
