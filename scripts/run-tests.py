#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Runs a build's tests with CTest and prints one line a suite (a test binary or script) and
then every failure with its whole output, instead of a line for each of a thousand tests.

    scripts/run-tests.py <build folder> <jobs> [more ctest arguments]

The exit code is CTest's."""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def suites(build, extra):
    """Test name -> suite: the binary whose scratch folder the test runs in, else its name."""
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"] + extra,
                             capture_output=True, text=True, check=True)
    found = {}
    for test in json.loads(listing.stdout).get("tests", []):
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        folder = props.get("WORKING_DIRECTORY") or ""
        in_scratch = os.path.basename(os.path.dirname(folder)) == "testwork"
        found[test["name"]] = os.path.basename(folder) if in_scratch else test["name"]
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, jobs, extra = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    suite_of = suites(build, extra)
    report = os.path.join(build, "Testing", "results.xml")
    log = os.path.join(build, "Testing", "ctest.log")
    os.makedirs(os.path.dirname(report), exist_ok=True)
    with open(log, "w") as out:
        code = subprocess.run(["ctest", "--test-dir", build, "-j", jobs, "--output-junit", report]
                              + extra, stdout=out, stderr=subprocess.STDOUT).returncode
    if not os.path.exists(report):
        print(open(log).read())
        return code or 1
    totals, failures = {}, []
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        name = case.get("name")
        suite = suite_of.get(name, name)
        row = totals.setdefault(suite, {"passed": 0, "failed": 0, "skipped": 0, "seconds": 0.0})
        row["seconds"] += float(case.get("time") or 0)
        status = case.get("status")
        if case.find("failure") is not None or status == "fail":
            row["failed"] += 1
            failures.append((name, case.findtext("system-out") or ""))
        elif case.find("skipped") is not None or status in ("disabled", "notrun"):
            row["skipped"] += 1
        else:
            row["passed"] += 1
    width = max((len(s) for s in totals), default=0)
    for suite in sorted(totals):
        row = totals[suite]
        parts = ["%d passed" % row["passed"]]
        if row["failed"]:
            parts.append("%d FAILED" % row["failed"])
        if row["skipped"]:
            parts.append("%d skipped" % row["skipped"])
        print("%-*s  %s  (%.1f s)" % (width, suite, ", ".join(parts), row["seconds"]))
    for name, output in failures:
        print("\n==== %s FAILED ====\n%s" % (name, output.rstrip()))
    passed = sum(r["passed"] for r in totals.values())
    failed = sum(r["failed"] for r in totals.values())
    print("\n%d tests passed, %d failed (full log: %s)" % (passed, failed, log))
    return code


if __name__ == "__main__":
    sys.exit(main())
