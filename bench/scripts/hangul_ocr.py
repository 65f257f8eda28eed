#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""How well an independent reader reads the composed Hangul syllables, against the source font.

The reader is Tesseract with its Korean model (Debian: tesseract-ocr, tesseract-ocr-kor). Each
font's syllables are drawn in lines of a few syllables, enlarged with nearest-neighbour scaling
on a white margin, and the reader's text is aligned with what was drawn. Only the KS X 1001
syllables the model can write at all are counted (the others it never outputs).

  bench/scripts/hangul_ocr.py build/bin/GHan10.Fnt            # the composed set and Unifont
  bench/scripts/hangul_ocr.py old.Fnt new.Fnt --misread out.txt

Each GHan10.Fnt is composed by the game's own rules (kuvo_composedhex of the build).
"""
import argparse
import difflib
import os
import subprocess
import sys
import tempfile

TESSDATA = "/usr/share/tesseract-ocr/5/tessdata/kor.traineddata"
FIRST_SYLLABLE = 0xAC00
SYLLABLES = 11172


def read_hex(path):
    glyphs = {}
    with open(path, encoding="ascii") as hexfile:
        for line in hexfile:
            if not line.strip() or line.startswith("#"):
                continue
            code, digits = line.strip().split(":")
            code = int(code, 16)
            if FIRST_SYLLABLE <= code < FIRST_SYLLABLE + SYLLABLES and len(digits) == 64:
                glyphs[chr(code)] = [int(digits[i : i + 4], 16) for i in range(0, 64, 4)]
    return glyphs


def composed(font, tool):
    out = subprocess.run([tool, font], check=True, capture_output=True, text=True).stdout
    with tempfile.NamedTemporaryFile("w", suffix=".hex", delete=False) as hexfile:
        hexfile.write(out)
    try:
        return read_hex(hexfile.name)
    finally:
        os.unlink(hexfile.name)


def ks_x_1001():
    syllables = []
    for lead in range(0xB0, 0xC9):
        for trail in range(0xA1, 0xFF):
            try:
                syllables.append(bytes([lead, trail]).decode("euc_kr"))
            except UnicodeDecodeError:
                pass
    return syllables


def writable(workdir):
    """The syllables the model's character set holds."""
    subprocess.run(["combine_tessdata", "-u", TESSDATA, os.path.join(workdir, "kor.")],
                   check=True, capture_output=True)
    with open(os.path.join(workdir, "kor.lstm-unicharset"), encoding="utf-8") as unicharset:
        return {line.split(" ")[0] for line in unicharset.read().split("\n")[1:] if line}


def write_line(path, glyphs, scale, margin, gap):
    width = ((16 + gap) * len(glyphs) - gap + 2 * margin) * scale
    height = (16 + 2 * margin) * scale
    pixels = bytearray(b"\xff" * (width * height))
    for i, rows in enumerate(glyphs):
        for r, bits in enumerate(rows):
            for c in range(16):
                if bits >> (15 - c) & 1:
                    x0 = (margin + (16 + gap) * i + c) * scale
                    y0 = (margin + r) * scale
                    for y in range(y0, y0 + scale):
                        pixels[y * width + x0 : y * width + x0 + scale] = b"\x00" * scale
    with open(path, "wb") as pgm:
        pgm.write(b"P5 %d %d 255\n" % (width, height) + bytes(pixels))


def read_lines(font, lines, workdir, name, scale, margin, gap, psm):
    """Tesseract's text for each line, one process for the whole batch."""
    paths = []
    for n, line in enumerate(lines):
        path = os.path.join(workdir, f"{name}-{n:04}.pgm")
        write_line(path, [font[ch] for ch in line], scale, margin, gap)
        paths.append(path)
    listing = os.path.join(workdir, f"{name}.txt")
    with open(listing, "w") as out:
        out.write("\n".join(paths) + "\n")
    text = subprocess.run(["tesseract", listing, "stdout", "-l", "kor", "--psm", str(psm)],
                          check=True, capture_output=True, text=True).stdout
    pages = text.split("\f")
    return [page.replace(" ", "").replace("\n", "") for page in pages[: len(lines)]]


def score(lines, readings):
    """Syllables read right, and each misread syllable with what was read in its place."""
    right, misread = 0, {}
    for line, got in zip(lines, readings):
        for op, a0, a1, b0, b1 in difflib.SequenceMatcher(None, line, got, autojunk=False).get_opcodes():
            if op == "equal":
                right += a1 - a0
                continue
            for k in range(a0, a1):
                j = b0 + (k - a0)
                misread[line[k]] = got[j] if op == "replace" and a1 - a0 == b1 - b0 else "?"
    return right, misread


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("fonts", nargs="+", help="GHan10.Fnt files to compose and read")
    parser.add_argument("--source", default="/usr/share/unifont/unifont.hex")
    parser.add_argument("--tool", default="build/tools/fontgen/kuvo_composedhex")
    parser.add_argument("--per-line", type=int, default=8)
    parser.add_argument("--scale", type=int, default=8)
    parser.add_argument("--margin", type=int, default=4, help="white margin, in font pixels")
    parser.add_argument("--gap", type=int, default=0, help="blank between syllables, in font pixels")
    parser.add_argument("--psm", type=int, default=7, help="Tesseract's page layout: 7 one line")
    parser.add_argument("--all", action="store_true", help="all 11,172 syllables the model writes")
    parser.add_argument("--misread", help="write the misread syllables of each font here")
    args = parser.parse_args()

    sets = [(os.path.basename(args.source), read_hex(args.source))]
    sets += [(font, composed(font, args.tool)) for font in args.fonts]
    with tempfile.TemporaryDirectory() as workdir:
        can_write = writable(workdir)
        pool = ([chr(FIRST_SYLLABLE + s) for s in range(SYLLABLES)] if args.all
                else ks_x_1001())
        chosen = [ch for ch in pool if ch in can_write]
        lines = [chosen[i : i + args.per_line] for i in range(0, len(chosen), args.per_line)]
        lines = ["".join(line) for line in lines]
        report = []
        misreads = {}
        for n, (name, font) in enumerate(sets):
            readings = read_lines(font, lines, workdir, f"set{n}", args.scale, args.margin, args.gap, args.psm)
            right, misread = score(lines, readings)
            misreads[name] = misread
            report.append(f"{name}: {right} of {len(chosen)} read right, "
                          f"{100.0 * right / len(chosen):.1f} %")
    source_misread = misreads[sets[0][0]]
    for name, _ in sets[1:]:
        worse = sorted(ch for ch in misreads[name] if ch not in source_misread)
        report.append(f"{name}: {len(worse)} misread where {sets[0][0]} reads right")
    print("\n".join(report))
    if args.misread:
        with open(args.misread, "w", encoding="utf-8") as out:
            for name, misread in misreads.items():
                pairs = " ".join(f"{ch}>{got}" for ch, got in sorted(misread.items()))
                out.write(f"{name} ({len(misread)}): {pairs}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
