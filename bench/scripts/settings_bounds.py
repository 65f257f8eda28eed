#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The settings reader against its bound: every settings file of up to 1 MB is taken or
refused within 2 s and 256 MB. Runs the game's own start (`kuvo --config FILE --data EMPTY`
without a display: the whole file is read and checked, then the start ends at once, at the
settings file's error or at the missing display) on generated worst
cases and on the fuzz corpora, and prints each one's wall time, peak memory and answer.

    python3 bench/scripts/settings_bounds.py [--build DIR]

Exits with 1 when a case goes past the bound. A measurement, not a test: the machine's other
load is in every figure.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time

MB = 1 << 20
LimitSeconds, LimitMB = 2.0, 256


def cases():
    """(name, bytes) of the worst cases: the largest of each kind the reader takes."""
    half = MB // 2
    yield "one comment line of 1 MB", b"#" + b"x" * (MB - 2) + b"\n"
    yield "a 1 MB path", b"capture-dir = " + b"d" * (MB - 16) + b"\n"
    yield "a 1 MB unknown name", b"v" * (MB - 5) + b" = 1\n"
    yield "a 1 MB name, no =", b"v" * MB
    yield "1 MB of empty lines", b"\n" * MB
    yield "1 MB of CR LF", b"\r\n" * half
    yield "1 MB of section heads", b"[keys]\n" * (MB // 7)
    yield "1 MB of comments, then a bad value", b"; c\n" * (MB // 4 - 4) + b"volume = 300\n"
    yield "1 MB key list of one action", b"[keys]\nup = " + b"W, " * ((MB - 20) // 3) + b"\n"
    yield "1 MB of binary junk", bytes((i * 131 + 7) % 256 for i in range(MB))
    yield "1 MB of NUL", b"\0" * MB
    yield "1 MB of UTF-8 Hangul in a value", ("capture-dir = " + "한" * ((MB - 20) // 3)).encode()
    yield "1 MB of control bytes in a value", b"capture-dir = " + b"\x1b" * (MB - 16) + b"\n"
    yield "1 MB and a byte (refused by size)", b"#" * (MB + 1)


def corpus(root, build):
    for folder in (os.path.join(root, "fuzz", "corpus", "settings"),
                   os.path.join(root, "build-fuzz", "corpus", "settings")):
        for path in sorted(glob.glob(os.path.join(folder, "*"))):
            with open(path, "rb") as f:
                yield "corpus " + os.path.basename(path)[:24], f.read()


def measure(game, path, env, empty):
    start = time.monotonic()
    process = subprocess.Popen([game, "--config", path, "--data", empty], env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    err = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return time.monotonic() - start, usage.ru_maxrss / 1024, process.returncode, err


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build"))
    args = parser.parse_args()
    game = os.path.join(args.build, "bin", "kuvo")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    over = 0
    worst_seconds = worst_mb = 0.0
    runs = 0
    with tempfile.TemporaryDirectory() as work:
        env["XDG_STATE_HOME"] = os.path.join(work, "state")
        path = os.path.join(work, "kuvo.conf")
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        print("%-40s %8s %8s  %s" % ("case", "seconds", "peak MB", "answer"))
        for name, data in list(cases()) + list(corpus(root, args.build)):
            with open(path, "wb") as f:
                f.write(data)
            seconds, peak, code, err = measure(game, path, env, empty)
            runs += 1
            worst_seconds, worst_mb = max(worst_seconds, seconds), max(worst_mb, peak)
            bad = seconds > LimitSeconds or peak > LimitMB
            over += bad
            answer = err.decode(errors="replace").splitlines()
            shown = ("exit %d: %s" % (code, answer[0][:70])) if answer else "exit %d" % code
            if not name.startswith("corpus") or bad:
                print("%-40s %8.3f %8.1f  %s%s" % (name, seconds, peak, shown,
                                                   "  OVER THE BOUND" if bad else ""))
    print("%d inputs; the slowest %.3f s, the largest %.1f MB (bound: %.0f s, %d MB)"
          % (runs, worst_seconds, worst_mb, LimitSeconds, LimitMB))
    sys.exit(1 if over else 0)


if __name__ == "__main__":
    main()
