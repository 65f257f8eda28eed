# SPDX-License-Identifier: GPL-2.0-or-later
"""Reads X window dumps (xwd -silent) and writes PNG files, with the standard library only."""
import struct
import zlib


class Picture:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows: list of bytes (RGB)

    def pixel(self, x, y):
        r = self.rows[y]
        return r[3 * x], r[3 * x + 1], r[3 * x + 2]

    def scaled_down(self, factor):
        """Every factor-th pixel, for a window that shows the picture scaled up."""
        width, height = self.width // factor, self.height // factor
        rows = []
        for y in range(height):
            src = self.rows[y * factor]
            row = bytearray(3 * width)
            for c in range(3):
                row[c::3] = src[c:3 * width * factor:3 * factor]
            rows.append(bytes(row))
        return Picture(width, height, rows)

    def region(self, x0, y0, x1, y1):
        """Every pixel of columns x0..x1 and rows y0..y1 (inclusive), row by row."""
        for y in range(y0, y1 + 1):
            r = self.rows[y]
            for x in range(x0, x1 + 1):
                yield r[3 * x], r[3 * x + 1], r[3 * x + 2]

    def save_png(self, path):
        raw = b"".join(b"\x00" + r for r in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def read_xwd(data):
    header_size = struct.unpack(">I", data[0:4])[0]
    fields = struct.unpack(">25I", data[0:100])
    (_, _, pixmap_format, depth, width, height, _, byte_order, _, _, _, bits_per_pixel,
     bytes_per_line, _, red_mask, green_mask, blue_mask, _, _, ncolors) = fields[:20]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unsupported xwd format")
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    # The usual 24-bit visual in 32-bit pixels: each channel is one whole byte of the pixel, so
    # rows are split by slicing instead of pixel by pixel.
    fast = None
    if step == 4 and all(m == 0xFF << s for m, s in ((red_mask, rs), (green_mask, gs),
                                                       (blue_mask, bs))):
        fast = [s // 8 if byte_order == 0 else 3 - s // 8 for s in (rs, gs, bs)]
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        if fast is not None:
            row = bytearray(3 * width)
            for c, at in enumerate(fast):
                row[c::3] = line[at::4]
            rows.append(bytes(row))
            continue
        row = bytearray()
        if step == 4:
            for (v,) in struct.iter_unpack(order + "I", line):
                row += bytes(((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs))
        else:
            for x in range(width):
                b = line[3 * x:3 * x + 3]
                v = int.from_bytes(b, "little" if byte_order == 0 else "big")
                row += bytes(((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs))
        rows.append(bytes(row))
    return Picture(width, height, rows)


def read_png(path):
    """A PNG of 8-bit indexed or RGB pixels (as the game and its tools write them) as a
    Picture."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    at, idat, palette, header = 8, b"", None, None
    while at < len(data):
        size, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [bytes(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 3) or interlace:
        raise ValueError("%s: only 8-bit indexed or RGB pictures are read here" % path)
    bpp = 1 if colour == 3 else 3
    raw, stride, rows, previous = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        previous = line
        rows.append(b"".join(palette[v] for v in line) if colour == 3 else bytes(line))
    return Picture(width, height, rows)
