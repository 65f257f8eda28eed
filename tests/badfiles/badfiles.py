# SPDX-License-Identifier: GPL-2.0-or-later
"""The real game handed each kind of bad data file.

    python3 badfiles.py <run folder> <work folder>

Each case gets a folder of its own with the four data files from the run folder, one of them
damaged, and runs the game there: offscreen (SDL_VIDEODRIVER=offscreen, so no X server is
needed) and with the sound written to a file (SDL_AUDIODRIVER=disk), so that silence can be
told from music. A game still running after a while is closed the way a desktop closes it
(SIGTERM, which SDL turns into a quit request). Every case must end with the exit code and the
standard output the program gives for such a file, never through a signal or a sanitizer.
"""
import concurrent.futures
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import unittest

DataFiles = ("KUVO.DAT", "Ascii.Fnt", "GHan10.Fnt", "Kuvo.BGM")
Start = "Initializing Map..."
PaletteBytes, TileRecordBytes, CharacterRecordBytes = 768, 2704, 3784
TileRecords = 16
GraphicsBytes = PaletteBytes + 16 * TileRecordBytes + 36 * CharacterRecordBytes  # 180256
RunSeconds = 2.5
AudioFile = "sound.raw"

RunDir = None
WorkDir = None


# ---- Damage done to a case's folder ------------------------------------------------------------

def missing(name):
    return lambda folder: os.remove(os.path.join(folder, name))


def resized(name, length):
    """Cut to `length` bytes, or lengthened with bytes of 0x5A."""
    def damage(folder):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(data[:length] + b"\x5a" * max(0, length - len(data)))
    return damage


def patched(name, offset, data):
    def damage(folder):
        with open(os.path.join(folder, name), "r+b") as f:
            f.seek(offset)
            f.write(data)
    return damage


def replaced(name, data):
    def damage(folder):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return damage


def both(*damages):
    def damage(folder):
        for d in damages:
            d(folder)
    return damage


def sprite_size(record, width, height):
    """KUVO.DAT with the width and height of one record (0..15 tiles, 16..51 characters)."""
    if record < TileRecords:
        at = PaletteBytes + record * TileRecordBytes
    else:
        at = PaletteBytes + TileRecords * TileRecordBytes + (record - TileRecords) * CharacterRecordBytes
    return patched("KUVO.DAT", at, struct.pack("<HH", width, height))


def song(records, stream, tempo=100, count=None):
    """A .BGM file: header, stored-event records, event stream."""
    header = b"x" * 25 + bytes([0]) + struct.pack("<hH", tempo,
                                                  len(records) if count is None else count)
    return header + b"".join(records) + stream


# ---- What the program must do ------------------------------------------------------------------

def fatal(message):
    return {"code": 1, "output": [Start, re.escape(message)]}


def run_time_error(code):
    return {"code": code, "output": [Start, r"Runtime error %d at \S+:\d+\." % code]}


def runs(sound):
    """Starts and keeps running until closed; `sound` says whether music is heard."""
    return {"code": 0, "output": [Start], "close": True, "sound": sound}


# (name, damage, expectation). The table the README gives is this one.
Cases = [
    ("all files good", None, runs(True)),
    ("KUVO.DAT missing", missing("KUVO.DAT"), fatal("File not found : KUVO.DAT")),
    ("KUVO.DAT empty", resized("KUVO.DAT", 0), run_time_error(100)),
    ("KUVO.DAT only the palette", resized("KUVO.DAT", PaletteBytes), run_time_error(100)),
    ("KUVO.DAT one byte short", resized("KUVO.DAT", GraphicsBytes - 1), run_time_error(100)),
    ("KUVO.DAT longer than its records", resized("KUVO.DAT", GraphicsBytes + 5000), runs(True)),
    ("KUVO.DAT tile 3 wider than 81", sprite_size(3, 82, 2),
     fatal("Bad sprite size in KUVO.DAT : tile 3")),
    ("KUVO.DAT tile 0 larger than its record", sprite_size(0, 80, 34),
     fatal("Bad sprite size in KUVO.DAT : tile 0")),
    ("KUVO.DAT character 35 of height 0", sprite_size(51, 40, 0),
     fatal("Bad sprite size in KUVO.DAT : character 35")),
    ("Ascii.Fnt missing", missing("Ascii.Fnt"), fatal("File not found : Ascii.Fnt")),
    ("both fonts missing", both(missing("Ascii.Fnt"), missing("GHan10.Fnt")),
     fatal("File not found : Ascii.Fnt")),
    ("GHan10.Fnt missing", missing("GHan10.Fnt"), fatal("File not found : GHan10.Fnt")),
    ("Ascii.Fnt empty", resized("Ascii.Fnt", 0), runs(True)),
    ("Ascii.Fnt not a whole glyph", resized("Ascii.Fnt", 1535), run_time_error(100)),
    ("GHan10.Fnt one byte past a glyph", resized("GHan10.Fnt", 11009), run_time_error(100)),
    ("Ascii.Fnt with more glyphs than slots", resized("Ascii.Fnt", 1536 + 16 * 40), runs(True)),
    ("GHan10.Fnt with more glyphs than slots", resized("GHan10.Fnt", 32 * 520), runs(True)),
    ("Kuvo.BGM missing", missing("Kuvo.BGM"), runs(False)),
    ("Kuvo.BGM empty", resized("Kuvo.BGM", 0), run_time_error(100)),
    ("Kuvo.BGM shorter than its header", resized("Kuvo.BGM", 20), run_time_error(100)),
    ("Kuvo.BGM shorter than its records",
     replaced("Kuvo.BGM", song([b"\x02\xb0\x31\x05"], b"", count=3)), run_time_error(100)),
    ("Kuvo.BGM tempo 0", replaced("Kuvo.BGM", song([], b"\x00\x05\xff\xff", tempo=0)),
     runs(False)),
    ("Kuvo.BGM list count that does not add up",
     replaced("Kuvo.BGM", song([], b"\x03\xb0\x31\x05\xff\xff")), runs(False)),
    ("Kuvo.BGM reference past its stored events",
     replaced("Kuvo.BGM", song([b"\x00\x05"], b"\x31\xff\xff")), runs(False)),
    ("Kuvo.BGM without an end marker", replaced("Kuvo.BGM", song([], b"\x00\x05" * 10)),
     runs(False)),
    ("Kuvo.BGM stored event longer than its slot",
     replaced("Kuvo.BGM", song([b"\x1e" + b"\xb0\x00" * 15 + b"\xff\x01\x00"], b"\x30\xff\xff")),
     runs(False)),
    ("Kuvo.BGM event data over 196,608 bytes",
     replaced("Kuvo.BGM", song([], b"\x00\x05" * 98305 + b"\xff\xff")), runs(False)),
    # 90 KB fit an empty heap, but not what the map, the screen, the sprites and the glyphs leave.
    ("Kuvo.BGM too large for the memory left",
     replaced("Kuvo.BGM", song([], b"\x00\x05" * 45000 + b"\xff\xff")), runs(False)),
    ("Kuvo.BGM larger than the free heap",
     replaced("Kuvo.BGM", song([], b"\x00\x05\xff\xff" + b"\x00" * 600000)), runs(False)),
]


# ---- Running one case --------------------------------------------------------------------------

def environment(folder):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE=os.path.join(folder, AudioFile),
               XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_STATE_HOME=os.path.join(folder, "state"))
    # A sanitizer's report must not pass for the program's own exit code 1. Leaks are left to
    # the headless tests: the libraries SDL loads for its drivers keep blocks to the end.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "exitcode=86",
                                                 "detect_leaks=0"]))
    env["UBSAN_OPTIONS"] = ":".join(filter(None, [env.get("UBSAN_OPTIONS", ""), "exitcode=86"]))
    return env


def run_case(index, name, damage, expected):
    folder = os.path.join(WorkDir, "case%02d" % index)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for f in DataFiles:
        shutil.copy(os.path.join(RunDir, f), folder)
    if damage:
        damage(folder)
    with open(os.path.join(folder, "stdout"), "wb") as out, \
            open(os.path.join(folder, "stderr"), "wb") as err:
        # --data: only the case's own files, never the good ones beside the executable.
        game = subprocess.Popen([os.path.join(RunDir, "kuvo"), "--data", "."], cwd=folder,
                                env=environment(folder), stdin=subprocess.DEVNULL,
                                stdout=out, stderr=err, start_new_session=True)
        try:
            closed = False
            try:
                game.wait(timeout=RunSeconds)
            except subprocess.TimeoutExpired:
                closed = True
                game.send_signal(signal.SIGTERM)
            code = game.wait(timeout=30)
        finally:
            if game.poll() is None:
                os.killpg(game.pid, signal.SIGKILL)
                game.wait()
    with open(os.path.join(folder, "stdout"), "rb") as f:
        output = f.read().decode("latin-1").splitlines()
    with open(os.path.join(folder, "stderr"), "rb") as f:
        errors = f.read().decode("latin-1")
    sound = None
    if os.path.exists(os.path.join(folder, AudioFile)):
        with open(os.path.join(folder, AudioFile), "rb") as f:
            sound = any(f.read())
    return {"code": code, "output": output, "errors": errors, "closed": closed, "sound": sound}


def print_table(results):
    """What happened in each case, as a Markdown table."""
    print("\n| Data file | Exit code | Standard output after the start-up line | Music |")
    print("|---|---|---|---|")
    for (name, _, _), got in zip(Cases, results):
        said = " / ".join('"%s"' % re.sub(r" at \S+\.$", " at ...", line)
                          for line in got["output"][1:]) or "(nothing; closed)"
        music = {True: "plays", False: "silent", None: "-"}[got["sound"]]
        print("| %s | %d | %s | %s |" % (name, got["code"], said, music))
    sys.stdout.flush()


class BadFiles(unittest.TestCase):
    def test_each_bad_file(self):
        # One case at a time on each core this process may run on.
        workers = len(os.sched_getaffinity(0))
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            futures = [pool.submit(run_case, i, *case) for i, case in enumerate(Cases)]
            results = [f.result() for f in futures]
        print_table(results)
        for (name, _, expected), got in zip(Cases, results):
            with self.subTest(name):
                detail = "%s: %r" % (name, got)
                self.assertGreaterEqual(got["code"], 0, "ended by a signal: " + detail)
                self.assertNotIn("Sanitizer", got["errors"], detail)
                self.assertNotIn("runtime error:", got["errors"], detail)
                self.assertEqual(got["code"], expected["code"], detail)
                self.assertEqual(len(got["output"]), len(expected["output"]), detail)
                for line, pattern in zip(got["output"], expected["output"]):
                    self.assertRegex(line, "^" + pattern + "$", detail)
                self.assertEqual(got["closed"], expected.get("close", False), detail)
                if "sound" in expected:
                    self.assertEqual(got["sound"], expected["sound"], detail)


def main():
    global RunDir, WorkDir
    if len(sys.argv) != 3:
        sys.exit("usage: %s <run folder> <work folder>" % sys.argv[0])
    RunDir, WorkDir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(WorkDir, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"])


if __name__ == "__main__":
    main()
