#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Every reader of a user's file against its worst inputs: time and peak memory of each tool
accepting or refusing them, as a table.

    python3 bench/scripts/bounds.py [--build DIR] [--corpora] [--limit-s 2] [--limit-mb 256]

The cases are made here: the fuzz seeds of the tools' readers (with --corpora, every input of
fuzz/corpus/<target> and build-fuzz/corpus/<target> as well) and inputs of up to 1 MB built to
cost the most: a score that plays one bar 500,000 times, MIDI files of as many notes, events,
tempo changes or tracks as 1 MB holds, PNG headers that claim 16,384 x 16,384, a 1 MB font, and
the names that are no file at all (/dev/zero, a FIFO, a folder). Each runs as the tool's own
command line; the figures are the wall time and the peak resident memory of the process
(getrusage of the child). A row over either limit is marked and makes the script exit 1.
"""
import argparse
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

Root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MB = 1 << 20


def vl(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def mthd(fmt, tracks, division):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, tracks, division)


def mtrk(events):
    return b"MTrk" + struct.pack(">I", len(events)) + events


EOT = b"\x00\xff\x2f\x00"


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, rows=None, colour=2):
    head = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    return head + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def score_header(tpb=48, bar=4):
    return (f"song ticks-per-beat={tpb} beats-per-bar={bar}\ninstrument i\n"
            "voice v channel=0 instrument=i\n").encode()


def worst_scores():
    cases = {}
    # One bar played 500,000 times: the play line is the whole file.
    cases["score: one bar played 500,000 times"] = (
        score_header() + b"section a\nv: c4:4 d4:4 e4:4 f4:4\nend\nplay " + b" ".join([b"a"] * 500_000) + b"\n")
    # As many notes as 1 MB holds, in one section, a tick each.
    fast = b"song bpm=400 ticks-per-beat=4 beats-per-bar=1\ninstrument i\n"
    notes = b" ".join([b"c4:16", b"d4:16"] * 87_000)
    cases["score: 174,000 notes in one section"] = (
        fast + b"voice v channel=0 instrument=i\nsection a\nv: " + notes + b"\nend\nplay a\n")
    # Nine voices, each note a patch change, repeated: the most writes a byte of score buys.
    voices = "".join(f"voice v{c} channel={c} instrument=i\n" for c in range(9)).encode()
    section = b"section a\n" + b"".join(f"v{c}: @i c4:16 @i d4:16 @i e4:16 @i f4:16\n".encode()
                                        for c in range(9)) + b"end\n"
    cases["score: nine voices, a patch change a note, 400,000 passes"] = (
        fast + voices + section + b"play " + b" ".join([b"a"] * 400_000) + b"\n")
    # A long bar played until the pass runs past the int range.
    cases["score: pass past 2^31 ticks"] = (
        score_header(tpb=960, bar=16) + b"section a\nv: c4:1 c4:1 c4:1 c4:1\nend\nplay " +
        b" ".join([b"a"] * 400_000) + b"\n")
    return cases


def worst_midis():
    cases = {}
    note = bytes([0x90, 60, 100]) + vl(1) + bytes([0x80, 60, 0]) + vl(1)
    count = (MB - 64) // len(note)
    # The notes end with the delta of what follows: the end of the track comes without its own.
    cases[f"midi: {count:,} notes at distinct times"] = mthd(0, 1, 96) + mtrk(b"\x00" + note * count + EOT[1:])
    # Running status, all at one time: the most events 1 MB holds.
    events = (MB - 64) // 3
    cases[f"midi: {events:,} controller events at one time"] = (
        mthd(0, 1, 96) + mtrk(b"\x00\xb0\x07\x64" + b"\x00\x07\x64" * events + EOT))
    tempo = b"\x01\xff\x51\x03\x07\xa1\x20"
    count = (MB - 64) // len(tempo)
    cases[f"midi: {count:,} tempo changes"] = mthd(0, 1, 96) + mtrk(tempo * count + EOT)
    # Every track the census lets in, each with its share of notes.
    per = ((MB - 64) // 256 - 12) // len(note)
    track = mtrk(b"\x00" + note * per + EOT[1:])
    cases["midi: 256 tracks of notes"] = mthd(1, 256, 96) + track * 256
    cases["midi: header claims 60,000 tracks"] = mthd(1, 60000, 96) + mtrk(b"\x00" + note + EOT)
    cases["midi: division 1, one huge delta"] = (
        mthd(0, 1, 1) + mtrk(b"\x00\x90\x3c\x64" + vl(0x0FFFFFFF) + b"\x80\x3c\x00" + EOT))
    return cases


def worst_pngs():
    cases = {}
    cases["png: header claims 16384 x 16384"] = png(16384, 16384, b"")
    # A valid picture far too wide for a sprite: 2048 x 2048 of zeros compresses to a few KB.
    rows = b"".join(b"\0" + b"\0" * (2048 * 3) for _ in range(2048))
    cases["png: valid 2048 x 2048"] = png(2048, 2048, rows)
    return cases


def worst_fonts():
    line = b"AC00:" + b"0" * 64 + b"\n"
    return {"font: 1 MB .hex": line * (MB // len(line)),
            "font: 1 MB junk as .bdf": b"STARTFONT 2.1\n" + b"\xff" * (MB - 14)}


def run_isolated(command, cwd):
    """Runs the command under a fresh Python child, so RUSAGE_CHILDREN is its own."""
    probe = ("import resource,subprocess,sys,time;t=time.monotonic();"
             "p=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.PIPE);"
             "s=time.monotonic()-t;"
             "r=resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss/1024;"
             "e=p.stderr.decode('utf-8','replace').strip().splitlines();"
             "print(f'{s:.3f} {r:.1f} {p.returncode}');print(e[0] if e else '')")
    out = subprocess.run([sys.executable, "-c", probe] + command, cwd=cwd, capture_output=True,
                         text=True, timeout=900).stdout.splitlines()
    seconds, peak, status = out[0].split()
    return float(seconds), float(peak), int(status), (out[1] if len(out) > 1 else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(Root, "build"))
    parser.add_argument("--corpora", action="store_true",
                        help="also every input of the fuzz corpora, in the repository and build-fuzz")
    parser.add_argument("--limit-s", type=float, default=2.0)
    parser.add_argument("--limit-mb", type=float, default=256.0)
    args = parser.parse_args()
    tools = os.path.join(args.build, "tools")
    bgmc = os.path.join(tools, "bgmc", "bgmc")
    kuvodat = os.path.join(tools, "kuvodat", "kuvodat")
    fontgen = os.path.join(tools, "fontgen", "kuvo_fontgen")
    bgmplay = os.path.join(tools, "bgmplay", "bgmplay")
    work = tempfile.mkdtemp(prefix="kuvo-bounds-")
    unpacked = os.path.join(work, "unpacked")
    subprocess.run([kuvodat, "unpack", os.path.join(args.build, "bin", "KUVO.DAT"), unpacked],
                   check=True, stdout=subprocess.DEVNULL)
    licence = os.path.join(work, "LICENCE")
    with open(licence, "w") as f:
        f.write("terms\n")
    os.mkfifo(os.path.join(work, "fifo"))
    os.mkdir(os.path.join(work, "folder"))

    rows = []

    def case(name, command):
        seconds, peak, status, message = run_isolated(command, work)
        rows.append((name, seconds, peak, status, message))

    def with_file(name, data, suffix):
        path = os.path.join(work, "input" + suffix)
        with open(path, "wb") as f:
            f.write(data)
        return path

    for name, data in worst_scores().items():
        case(name + f" ({len(data) / MB:.2f} MB)", [bgmc, with_file(name, data, ".score"), "out.BGM"])
    for name, data in worst_midis().items():
        case(name + f" ({len(data) / MB:.2f} MB)", [bgmc, "--midi", with_file(name, data, ".mid"), "out.BGM"])
    # The longest song the import takes, written as a score: a bar a token at the least.
    longest = mthd(0, 1, 240) + mtrk(b"\x00\x90\x3c\x64" + vl((1 << 24) - 240) + b"\x80\x3c\x00" + EOT)
    case("midi as a score: one note of 2^24 ticks", [bgmc, "--midi", with_file("long", longest, ".mid"), "out.score"])
    for name, data in worst_pngs().items():
        folder = os.path.join(work, "sprites")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(unpacked, folder)
        tile = sorted(f for f in os.listdir(folder) if f.startswith("tile-"))[0]
        with open(os.path.join(folder, tile), "wb") as f:
            f.write(data)
        case(name, [kuvodat, "pack", folder, "out.DAT"])
    for name, data in worst_fonts().items():
        suffix = ".hex" if ".hex" in name else ".bdf"
        case(name, [fontgen, "--font", with_file(name, data, suffix), "--licence", licence, "fonts"])
    for special in ["/dev/zero", "fifo", "folder"]:
        case(f"bgmc {special}", [bgmc, special, "out.BGM"])
        case(f"bgmc --midi {special}", [bgmc, "--midi", special, "out.BGM"])
        case(f"fontgen --font {special}.hex", [fontgen, "--font", special, "--licence", licence, "fonts"])
        if os.path.exists(bgmplay):
            case(f"bgmplay --check {special}", [bgmplay, "--check", special])

    if args.corpora:
        for target, run in [("score", lambda p: [bgmc, p, "out.BGM"]),
                            ("midi_import", lambda p: [bgmc, "--midi", p, "out.BGM"])]:
            for base in [os.path.join(Root, "fuzz", "corpus", target),
                         os.path.join(Root, "build-fuzz", "corpus", target)]:
                if not os.path.isdir(base):
                    continue
                slowest = None
                largest = None
                count = 0
                for entry in sorted(os.listdir(base)):
                    seconds, peak, status, message = run_isolated(run(os.path.join(base, entry)), work)
                    count += 1
                    if slowest is None or seconds > slowest[1]:
                        slowest = (entry, seconds, peak, status, message)
                    if largest is None or peak > largest[2]:
                        largest = (entry, seconds, peak, status, message)
                for what, row in (("slowest", slowest), ("largest", largest)):
                    if row:
                        rows.append((f"{target} {os.path.relpath(base, Root)}: {count} inputs, {what} {row[0][:10]}",
                                     row[1], row[2], row[3], row[4]))

    over = False
    print(f"{'input':<66} {'s':>6} {'MB':>7} {'exit':>4}  message")
    for name, seconds, peak, status, message in rows:
        flag = ""
        if seconds > args.limit_s or peak > args.limit_mb:
            flag = "  OVER"
            over = True
        print(f"{name[:66]:<66} {seconds:6.2f} {peak:7.1f} {status:4d}  {message[:90]}{flag}")
    shutil.rmtree(work, ignore_errors=True)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
