#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Runs the test suite against a list of small faults, one at a time, and prints which tests
caught each one (the kill table). A tool for judging the tests, not a test itself.

    scripts/mutants.py [--faults FILE] [--copies N] [--only ID,...] [--keep]

Each fault is applied to a scratch copy of the tracked sources (build-mutants/copy-K), which is
configured and built once and then rebuilt incrementally; the suite runs without the slow
labels (browser, X server, package and soak tests), stopping at its first failure. A fault the
build refuses is counted apart: it says nothing about the tests.

The fault list (tests/mutants/faults.txt) holds blocks of this form:

    [area/name] path/to/file.cpp: what the fault breaks
    - the exact text as it stands (it must occur once in the file)
    + what it becomes

Consecutive - lines are one text of several lines, and so are the + lines after them; a block
may hold several such edits, applied in turn; `#` starts a comment line. A line

    ? why no test can see it

marks a fault that changes nothing a test could observe (the program's constants never reach
the case, say): its survival is listed apart and fails nothing."""
import argparse
import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

Root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SlowLabels = "e2e|web|install|soak"
Stopping = threading.Event()


class Fault:
    def __init__(self, ident, path, rule):
        self.ident, self.path, self.rule = ident, path, rule
        self.edits = []
        self.unobservable = ""

    @property
    def area(self):
        return self.ident.split("/", 1)[0]


def read_faults(path):
    faults, current = [], None
    removed, added = [], []  # the lines of the edit being read

    def finish_edit():
        if removed and added:
            current.edits.append(("\n".join(removed), "\n".join(added)))
        elif removed or added:
            sys.exit("%s: fault %s has an edit without both halves" % (path, current.ident))
        removed.clear()
        added.clear()

    header = re.compile(r"^\[([\w./-]+)\]\s+(\S+):\s*(.*)$")
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if m := header.match(line):
                if current is not None:
                    finish_edit()
                current = Fault(m.group(1), m.group(2), m.group(3))
                faults.append(current)
            elif current is None:
                sys.exit("%s:%d: a line before the first fault: %s" % (path, number, line))
            elif line.startswith("- ") or line == "-":
                if added:
                    finish_edit()
                removed.append(line[2:])
            elif line.startswith("+ ") or line == "+":
                added.append(line[2:])
            elif line.startswith("? "):
                current.unobservable = line[2:]
            else:
                sys.exit("%s:%d: not a fault line: %s" % (path, number, line))
    if current is not None:
        finish_edit()
    for fault in faults:
        if not fault.edits:
            sys.exit("%s: fault %s has no edit" % (path, fault.ident))
    if len({f.ident for f in faults}) != len(faults):
        sys.exit("%s: two faults share a name" % path)
    return faults


def run(command, cwd, log):
    with open(log, "a") as out:
        out.write("$ %s\n" % " ".join(command))
        out.flush()
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def tracked_files():
    listing = subprocess.run(["git", "ls-files", "-z"], cwd=Root, capture_output=True, check=True)
    return [p for p in listing.stdout.decode().split("\0") if p]


def prepare_copy(copy, jobs):
    """The scratch copy of the tracked sources, configured and built; returns its build folder."""
    os.makedirs(copy, exist_ok=True)
    for path in tracked_files():
        source, target = os.path.join(Root, path), os.path.join(copy, "src", path)
        if os.path.islink(source):
            if not os.path.lexists(target):
                os.makedirs(os.path.dirname(target), exist_ok=True)
                os.symlink(os.readlink(source), target)
            continue
        if not os.path.isfile(source):
            continue
        if os.path.exists(target) and open(source, "rb").read() == open(target, "rb").read():
            continue  # unchanged: keeps its time stamp, so the build stays incremental
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # A fresh time stamp: the build must see a file put back after a fault as changed.
        shutil.copy(source, target)
    build = os.path.join(copy, "build")
    log = os.path.join(copy, "prepare.log")
    open(log, "w").close()
    if run(["cmake", "-S", os.path.join(copy, "src"), "-B", build, "-DCMAKE_BUILD_TYPE=Release",
            "-DKUVO_BENCH=OFF"], copy, log) != 0 or \
            run(["cmake", "--build", build, "-j", str(jobs)], copy, log) != 0:
        sys.exit("the scratch copy %s does not build; see %s" % (copy, log))
    # Without a fault the suite must pass, or no failure below would mean anything.
    if run(suite(build, jobs), copy, log) != 0:
        sys.exit("the suite fails without a fault: %s in %s" % (", ".join(failed_tests(build)), log))
    return build


def suite(build, jobs):
    return ["ctest", "--test-dir", build, "-j", str(jobs), "-LE", SlowLabels, "--stop-on-failure",
            "--timeout", "300"]


def failed_tests(build):
    failed = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
    if not os.path.exists(failed):
        return []
    with open(failed) as f:
        return [line.strip().split(":", 1)[-1] for line in f if line.strip()]


def try_fault(fault, copy, build, jobs):
    """'killed' with the tests that failed, 'survived', 'no-build', or 'stale' (text not found)."""
    path = os.path.join(copy, "src", fault.path)
    with open(path, encoding="utf-8") as f:
        original = f.read()
    text = original
    for removed, added in fault.edits:
        if text.count(removed) != 1:
            return "stale", ["the text occurs %d times" % text.count(removed)]
        text = text.replace(removed, added)
    log = os.path.join(copy, "fault.log")
    open(log, "w").close()
    try:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        if run(["cmake", "--build", build, "-j", str(jobs)], copy, log) != 0:
            return "no-build", []
        code = run(suite(build, jobs), copy, log)
        return ("killed", failed_tests(build)) if code != 0 else ("survived", [])
    finally:
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)


def main():
    # Stopped from outside, each copy still puts its file back (the finally in try_fault).
    signal.signal(signal.SIGTERM, lambda *_: Stopping.set())
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--faults", default=os.path.join(Root, "tests", "mutants", "faults.txt"))
    parser.add_argument("--copies", type=int, default=2, help="scratch copies run side by side")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--only", default="", help="comma-separated fault names or areas")
    parser.add_argument("--work", default=os.path.join(Root, "build-mutants"))
    args = parser.parse_args()

    faults = read_faults(args.faults)
    if args.only:
        wanted = set(args.only.split(","))
        faults = [f for f in faults if f.ident in wanted or f.area in wanted]
    copies = max(1, min(args.copies, len(faults)))
    started = time.time()
    builds = {}
    with concurrent.futures.ThreadPoolExecutor(copies) as pool:
        for k, build in zip(range(copies), pool.map(
                lambda k: prepare_copy(os.path.join(args.work, "copy-%d" % k), args.jobs),
                range(copies))):
            builds[k] = build
    print("%d faults, %d scratch copies ready in %.0f s" % (len(faults), copies,
                                                           time.time() - started), flush=True)

    results = {}
    shares = [faults[k::copies] for k in range(copies)]

    def work(k):
        copy = os.path.join(args.work, "copy-%d" % k)
        for fault in shares[k]:
            if Stopping.is_set():
                return
            outcome = try_fault(fault, copy, builds[k], args.jobs)
            if outcome[0] == "survived" and fault.unobservable:
                outcome = ("unseen", [fault.unobservable])
            results[fault.ident] = outcome
            tests = ", ".join(outcome[1][:3]) + (" ..." if len(outcome[1]) > 3 else "")
            print("%-9s %-34s %s" % (outcome[0], fault.ident, tests), flush=True)

    with concurrent.futures.ThreadPoolExecutor(copies) as pool:
        list(pool.map(work, range(copies)))
    if Stopping.is_set():
        sys.exit("stopped; every copy has its files back")

    print("\nKill table")
    kinds = ("killed", "survived", "unseen", "no-build", "stale")
    print("%-16s %6s %8s %8s %8s %8s" % ("area", *kinds))
    areas = sorted({f.area for f in faults}, key=lambda a: [f.area for f in faults].index(a))
    totals = [0] * len(kinds)
    for area in areas:
        counts = [sum(1 for f in faults if f.area == area and results[f.ident][0] == kind)
                  for kind in kinds]
        totals = [t + c for t, c in zip(totals, counts)]
        print("%-16s %6d %8d %8d %8d %8d" % (area, *counts))
    print("%-16s %6d %8d %8d %8d %8d" % ("all", *totals))
    for f in faults:
        if results[f.ident][0] == "unseen":
            print("unseen:   %s (%s)" % (f.ident, f.unobservable))
    survivors = [f for f in faults if results[f.ident][0] == "survived"]
    for f in survivors:
        print("survived: %s (%s: %s)" % (f.ident, f.path, f.rule))
    print("%.0f s in all" % (time.time() - started))
    return 1 if survivors or totals[kinds.index("stale")] else 0


if __name__ == "__main__":
    sys.exit(main())
