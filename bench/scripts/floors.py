#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The game beside its floors, measured side by side on this machine, as a table of ratios.

    python3 bench/scripts/floors.py [--build DIR] [--seconds S] [--runs N] [PART...]

PART is any of frame, rest, buffers, startup, exit, web (all but web unless told):
  frame    bench_screen's frame against the same clear, sprite rows and present, per blit path
  rest     CPU of the game left in the view for S seconds (30) under Xvfb, with the song (SDL's
           dummy audio driver) against floor_song, and silent (no audio device) against
           floor_window; both programs run at the same time. Then the game and floor_song on
           each FM emulator, MAME's fmopl against Nuked
  buffers  floor_song with a 4,096-sample buffer against the game's 2,048: CPU, and the time
           from the signal to end to the exit
  startup  time from starting the program to its first uploaded picture reaching the window
           (the LD_PRELOAD probe floor_present_probe), game against floor_window, N runs each
           (20) taken in turns, with the dummy audio driver and with SDL's default drivers
  exit     time from start to exit without a display, game against floor_nodisplay, 2N runs
           each in turns, with the dummy audio driver and the default drivers
  web      the browser build (--site, built by make web) against the native program, 5 pairs
           in turns: the program's cost a picture (web/measure.js in headless Chromium for
           --web-seconds, --web-walk with the party walking, against web_reference measure)
           from the start and after it, and a second of sound; with the times the page's sound
           ran dry

Figures are the minimum and the median of the runs; the ratio is of the medians. The machine's
other load is in every figure: run it on a quiet machine, and read the minima beside the
medians.
"""
import argparse
import json
import os
import re
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

Root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
Rows = []
Notes = []


def row(figure, program, floor, unit):
    ratio = "%.2f" % (program / floor) if floor else "-"
    Rows.append((figure, "%.3g %s" % (program, unit), "%.3g %s" % (floor, unit), ratio))


def base_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER",
                        "SDL_AUDIODRIVER")}
    env.update({k: v for k, v in extra.items() if v is not None})
    return env


class Xvfb:
    """A private X server; the display number is the one the server picks."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten",
             "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        text = b""
        while not text.endswith(b"\n"):
            if not select.select([read_end], [], [], 30)[0]:
                raise SystemExit("Xvfb did not start")
            chunk = os.read(read_end, 64)
            if not chunk:
                raise SystemExit("Xvfb ended at start")
            text += chunk
        os.close(read_end)
        self.display = ":" + text.decode().strip()
        return self

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


def cpu_seconds(pid):
    """User and system time of every thread of the process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_cpu_seconds(pid):
    """CPU time so far of each thread of the process, by thread name."""
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                name = f.read().strip()
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except FileNotFoundError:
            continue
        ticks = int(fields[11]) + int(fields[12])
        threads[name] = threads.get(name, 0) + ticks / os.sysconf("SC_CLK_TCK")
    return threads


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start(command, env, cwd):
    return subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def side_by_side(commands, env, cwd, settle_s, seconds):
    """Runs the commands at once and measures each one's CPU over `seconds`, after `settle_s`
    for start-up. Returns the shares of a core in %, the first program's per-thread shares, and
    how long each took from the signal to end to its exit, in ms."""
    programs = [start(c, env, cwd) for c in commands]
    ends_ms = []
    try:
        time.sleep(settle_s)
        before = [cpu_seconds(p.pid) for p in programs]
        threads_before = thread_cpu_seconds(programs[0].pid)
        time.sleep(seconds)
        shares = [100 * (cpu_seconds(p.pid) - b) / seconds for p, b in zip(programs, before)]
        threads = {name: 100 * (total - threads_before.get(name, 0)) / seconds
                   for name, total in thread_cpu_seconds(programs[0].pid).items()}
    finally:
        for p in programs:
            began = time.monotonic()
            stop(p)
            ends_ms.append((time.monotonic() - began) * 1000)
    return shares, threads, ends_ms


def frame(build):
    bench = os.path.join(build, "bench", "bench_screen")
    out = subprocess.run([bench, "--benchmark_filter=RenderViewAgainstFloor",
                          "--benchmark_repetitions=5", "--benchmark_enable_random_interleaving",
                          "--benchmark_report_aggregates_only", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median" and "frame_us" in b:
            row("frame, %s blit (median of 5)" % b.get("label", b["name"]), b["frame_us"],
                b["floor_us"], "us")


def rest(build, seconds):
    game = os.path.join(build, "bin", "kuvo")
    floors = os.path.join(build, "bench")
    run_dir = os.path.join(build, "bin")
    cases = (("at rest with the song", "dummy", [os.path.join(floors, "floor_song")]),
             ("at rest, silent", "none", [os.path.join(floors, "floor_window")]))
    for label, audio, floor in cases:
        with Xvfb() as x:
            env = base_env(DISPLAY=x.display, SDL_AUDIODRIVER=audio)
            # 3 s: past start-up and the first pictures.
            shares, threads, _ = side_by_side([[game], floor], env, run_dir, 3, seconds)
        row("%s, %% of a core over %g s" % (label, seconds), shares[0], shares[1], "%")
        for name, share in sorted(threads.items()):
            if share > 0:
                Notes.append("%s: game thread %s %.2f %% of a core" % (label, name, share))
    # The game at rest with the song on each FM emulator, side by side: MAME's against Nuked's.
    with Xvfb() as x:
        env = base_env(DISPLAY=x.display, SDL_AUDIODRIVER="dummy")
        shares, _, _ = side_by_side([[game, "--opl", "mame"], [game, "--opl", "nuked"]], env,
                                    run_dir, 3, seconds)
    row("at rest with the song on MAME's fmopl against Nuked, % of a core", shares[0], shares[1],
        "%")
    # The two FM emulators alone, each in the song floor: MAME's against Nuked's.
    song = os.path.join(floors, "floor_song")
    shares, _, _ = side_by_side([[song, "--opl", "mame"], [song, "--opl", "nuked"]],
                                base_env(SDL_AUDIODRIVER="dummy"), run_dir, 1, seconds)
    row("song floor on MAME's fmopl against Nuked, % of a core", shares[0], shares[1], "%")


def buffers(build, seconds):
    """floor_song at the game's 2,048-sample buffer against 4,096, side by side; then how long
    each takes from the signal to end to its exit (SDL drains the device on closing it)."""
    song = os.path.join(build, "bench", "floor_song")
    env = base_env(SDL_AUDIODRIVER="dummy")
    shares, _, ends = side_by_side([[song, "--buffer", n] for n in ("4096", "2048")], env, build,
                                   1, seconds)
    row("song floor, 4,096-sample buffer against 2,048, % of a core", shares[0], shares[1], "%")
    row("song floor, 4,096-sample buffer against 2,048, signal to exit", ends[0], ends[1], "ms")


def first_picture(command, env, cwd, probe_file):
    if os.path.exists(probe_file):
        os.remove(probe_file)
    began = time.monotonic_ns()
    process = start(command, env, cwd)
    try:
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.path.exists(probe_file):
                with open(probe_file) as f:
                    line = f.read().split()
                if len(line) == 2:
                    return (int(line[1]) - began) / 1e6
            time.sleep(0.0005)
        raise SystemExit("%s showed no picture within 10 s" % command[0])
    finally:
        stop(process)


def startup(build, runs):
    game = os.path.join(build, "bin", "kuvo")
    floor = os.path.join(build, "bench", "floor_window")
    probe = os.path.join(build, "bench", "libfloor_present_probe.so")
    run_dir = os.path.join(build, "bin")
    with tempfile.TemporaryDirectory() as work, Xvfb() as x:
        probe_file = os.path.join(work, "probe")
        for audio in ("dummy", None):
            env = base_env(DISPLAY=x.display, SDL_AUDIODRIVER=audio, LD_PRELOAD=probe,
                           KUVO_PROBE_FILE=probe_file)
            times = {"game": [], "floor": []}
            for _ in range(runs):
                times["game"].append(first_picture([game], env, run_dir, probe_file))
                times["floor"].append(first_picture([floor], env, run_dir, probe_file))
            label = "first picture, %s audio driver" % (audio or "default")
            report_runs(label, times, "ms")


def exit_without_display(build, runs):
    game = os.path.join(build, "bin", "kuvo")
    floor = os.path.join(build, "bench", "floor_nodisplay")
    run_dir = os.path.join(build, "bin")
    for audio in ("dummy", None):
        env = base_env(SDL_AUDIODRIVER=audio)
        times = {"game": [], "floor": []}
        for _ in range(runs):
            for name, command in (("game", [game]), ("floor", [floor])):
                began = time.monotonic()
                subprocess.run(command, env=env, cwd=run_dir, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                times[name].append((time.monotonic() - began) * 1000)
        stalls = sum(t > 100 for t in times["game"])
        report_runs("no-display exit, %s audio driver (game over 100 ms: %d of %d)"
                    % (audio or "default", stalls, runs), times, "ms")


def report_runs(label, times, unit):
    row(label + ", median", statistics.median(times["game"]), statistics.median(times["floor"]),
        unit)
    row(label + ", minimum", min(times["game"]), min(times["floor"]), unit)


def web(build, site, seconds, query, walk):
    native_tool = os.path.join(build, "tests", "web", "web_reference")
    figures = {"picture": {"game": [], "floor": []}, "steady picture": {"game": [], "floor": []},
               "sound": {"game": [], "floor": []}}
    underruns = []
    number = r"([0-9.]+)"
    for _ in range(5):
        out = subprocess.run([native_tool, "measure"], capture_output=True, text=True,
                             check=True).stdout
        figures["picture"]["floor"].append(float(re.search(number + " ms a picture", out)[1]))
        figures["steady picture"]["floor"].append(float(re.search(number + " ms each after", out)[1]))
        figures["sound"]["floor"].append(float(re.search("sound " + number, out)[1]))
        command = ["node", os.path.join(Root, "web", "measure.js"), site, str(seconds)]
        out = subprocess.run(command + [query or "-"] + (["walk"] if walk else []),
                             capture_output=True, text=True, check=True).stdout
        figures["picture"]["game"].append(float(re.search(number + " ms a picture", out)[1]))
        steady = re.search(number + " ms each after", out)
        figures["steady picture"]["game"].append(float(steady[1]) if steady else float("nan"))
        figures["sound"]["game"].append(float(re.search("sound " + number, out)[1]))
        ran_dry = re.search(r"(\d+) underruns", out)
        underruns.append(int(ran_dry[1]) if ran_dry else -1)
    what = "browser%s%s against native" % (" (" + query + ")" if query else "",
                                           ", walking" if walk else "")
    report_runs("web, %s: ms a picture from the start" % what, figures["picture"], "ms")
    report_runs("web, %s: ms a picture at play" % what, figures["steady picture"], "ms")
    report_runs("web, %s: ms a second of sound" % what, figures["sound"], "ms")
    Notes.append("%s: underruns in each %g s run: %s" % (what, seconds, underruns))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(Root, "build"))
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--site", default=os.path.join(Root, "build-web"))
    parser.add_argument("--web-seconds", type=float, default=10)
    parser.add_argument("--web-query", default="", help="added to the page's address")
    parser.add_argument("--web-walk", action="store_true",
                        help="the party walks all the time in the page (every picture new)")
    parser.add_argument("parts", nargs="*", default=["frame", "rest", "buffers", "startup", "exit"])
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    for part in args.parts:
        if part == "frame":
            frame(build)
        elif part == "rest":
            rest(build, args.seconds)
        elif part == "buffers":
            buffers(build, args.seconds)
        elif part == "startup":
            startup(build, args.runs)
        elif part == "exit":
            exit_without_display(build, 2 * args.runs)
        elif part == "web":
            web(build, os.path.abspath(args.site), args.web_seconds, args.web_query, args.web_walk)
        else:
            sys.exit("unknown part: " + part)
        sys.stdout.flush()
    print("| figure | this program | floor | ratio |")
    print("|---|---|---|---|")
    for r in Rows:
        print("| %s | %s | %s | %s |" % r)
    for note in Notes:
        print(note)


if __name__ == "__main__":
    main()
