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
import concurrent.futures
import difflib
import os
import random
import subprocess
import sys
import tempfile

TESSDATA = "/usr/share/tesseract-ocr/5/tessdata/kor.traineddata"
FIRST_SYLLABLE = 0xAC00
SYLLABLES = 11172


def parse_hex(text):
    """The syllables of a font in Unifont's .hex form: 16 rows of 16 bits each."""
    glyphs = {}
    for line in text.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        code, digits = line.strip().split(":")
        code = int(code, 16)
        if FIRST_SYLLABLE <= code < FIRST_SYLLABLE + SYLLABLES and len(digits) == 64:
            glyphs[chr(code)] = [int(digits[i : i + 4], 16) for i in range(0, 64, 4)]
    return glyphs


def composed(font, tool):
    """The syllables as the game composes them from a GHan10.Fnt."""
    return parse_hex(subprocess.run([tool, font], check=True, capture_output=True,
                                    text=True).stdout)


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
    # One thread a reader: the fonts are read side by side, one process each.
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    text = subprocess.run(["tesseract", listing, "stdout", "-l", "kor", "--psm", str(psm)],
                          check=True, capture_output=True, text=True, env=env).stdout
    pages = text.split("\f")
    if len(pages) < len(lines):
        raise SystemExit(f"tesseract read {len(pages)} of {len(lines)} lines")
    return [page.replace(" ", "").replace("\n", "") for page in pages[: len(lines)]]


def score(lines, readings):
    """For each syllable drawn, whether it was read right, and what was read in its place."""
    results = []
    for line, got in zip(lines, readings):
        for op, a0, a1, b0, b1 in difflib.SequenceMatcher(None, line, got, autojunk=False).get_opcodes():
            for k in range(a0, a1):
                j = b0 + (k - a0)
                if op == "equal":
                    results.append((line[k], True, line[k]))
                else:
                    results.append((line[k], False,
                                    got[j] if op == "replace" and a1 - a0 == b1 - b0 else "?"))
    return results


# The shapes the composition shares between layouts, by the syllable's jamo numbers (initial
# 0..18, vowel 0..20, final 0..27 in Unicode order).
FAMILIES = {
    "ㅘ ㅙ ㅚ ㅢ over a final": lambda l, v, t: t and v in (9, 10, 11, 19),
    "ㅝ ㅞ ㅟ over a final": lambda l, v, t: t and v in (14, 15, 16),
    "ㅈ before ㅗ ㅛ ㅜ ㅠ ㅡ with a final": lambda l, v, t: t and l == 12 and v in (8, 12, 13, 17, 18),
    "ㅐ ㅒ ㅔ ㅖ over a final": lambda l, v, t: t and v in (1, 3, 5, 7),
}


def family_of(ch):
    s = ord(ch) - FIRST_SYLLABLE
    l, v, t = s // 588, s % 588 // 28, s % 28
    return [name for name, test in FAMILIES.items() if test(l, v, t)]


def arrangements(chosen, per_line, passes):
    """Lines of syllables, in a new order for each pass (a fixed seed), so that a reading does not
    hang on one set of neighbours."""
    lines = []
    for n in range(passes):
        order = list(chosen)
        if n > 0:
            random.Random(n).shuffle(order)
        lines += ["".join(order[i : i + per_line]) for i in range(0, len(order), per_line)]
    return lines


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
    parser.add_argument("--passes", type=int, default=3, help="readings, each in another order")
    parser.add_argument("--all", action="store_true", help="all 11,172 syllables the model writes")
    parser.add_argument("--family", help="only the syllables of the family whose name holds this")
    parser.add_argument("--misread", help="write the misread syllables of each font here")
    args = parser.parse_args()

    with open(args.source, encoding="ascii") as source:
        sets = [(os.path.basename(args.source), parse_hex(source.read()))]
    sets += [(font, composed(font, args.tool)) for font in args.fonts]
    with tempfile.TemporaryDirectory() as workdir:
        can_write = writable(workdir)
        pool = ([chr(FIRST_SYLLABLE + s) for s in range(SYLLABLES)] if args.all
                else ks_x_1001())
        chosen = [ch for ch in pool if ch in can_write and
                  (not args.family or any(args.family in f for f in family_of(ch)))]
        lines = arrangements(chosen, args.per_line, args.passes)
        with concurrent.futures.ThreadPoolExecutor(len(sets)) as pool_of_readers:
            readings = list(pool_of_readers.map(
                lambda n: read_lines(sets[n][1], lines, workdir, f"set{n}", args.scale,
                                     args.margin, args.gap, args.psm), range(len(sets))))
    print(f"{len(chosen)} syllables the model writes, read {args.passes} times each, "
          f"{args.per_line} a line at {args.scale}x")
    misreads = {}
    for (name, _), reading in zip(sets, readings):
        results = score(lines, reading)
        right = sum(ok for _, ok, _ in results)
        print(f"  {name}: {100.0 * right / len(results):.1f} % read right")
        for family in FAMILIES:
            mine = [ok for ch, ok, _ in results if family in family_of(ch)]
            if mine:
                print(f"    {family}: {100.0 * sum(mine) / len(mine):.1f} % of {len(mine)} readings")
        misreads[name] = sorted((ch, got) for ch, ok, got in results if not ok)
    if args.misread:
        with open(args.misread, "w", encoding="utf-8") as out:
            for name, misread in misreads.items():
                out.write(f"{name} ({len(misread)}): " +
                          " ".join(f"{ch}>{got}" for ch, got in misread) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
