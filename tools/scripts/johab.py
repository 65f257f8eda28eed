#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Prints the Johab bytes of a text as a C++ string literal (for the texts of the game)."""
import sys

MEDIAL = [3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29]


def johab(text):
    out = bytearray()
    for ch in text:
        c = ord(ch)
        if 0xAC00 <= c <= 0xD7A3:
            s = c - 0xAC00
            l, v, t = s // 588, (s % 588) // 28, s % 28
            final = 1 if t == 0 else (t + 1 if t <= 16 else t + 2)
            code = 0x8000 | ((l + 2) << 10) | (MEDIAL[v] << 5) | final
            out += bytes([code >> 8, code & 0xFF])
        elif c < 128:
            out.append(c)
        else:
            raise SystemExit(f"not encodable: {ch!r}")
    return out


def literal(data):
    s, prev_hex = "", False
    for b in data:
        if b >= 128:
            s += f"\\x{b:02X}"
            prev_hex = True
        else:
            ch = chr(b)
            if prev_hex and ch in "0123456789abcdefABCDEF":
                s += '" "'
            s += {'"': '\\"', "\\": "\\\\"}.get(ch, ch)
            prev_hex = False
    return f'"{s}"'


for arg in sys.argv[1:]:
    data = johab(arg)
    print(f"{literal(data)}  // {arg} ({len(data)} bytes)")
