# SPDX-License-Identifier: GPL-2.0-or-later
"""How much of one core the game uses while it waits for the player, in a real X server.

    python3 idle_cpu.py <run folder> <work folder> [seconds]

Measures four runs with /usr/bin/time, each closed through the window after the given time
(30 s unless told): one left alone in the view, where the main loop draws 25 frames a second,
one with the command menu open, where the game waits for a key, one paused (Pause) and one
muted because the window lost the focus (--mute-unfocused); then the host's on-screen display:
the view with the OSD on and nothing on it, with a notice always showing (the volume key
pressed every 1.5 s), and with the F1 help open. The first four run with --no-osd, the game
without it. This is a figure to read, not a test.
"""
import os
import sys
import time

import gamedata
import views
import xsession
from xsession import Game, XServer

TimeFormat = "%e %U %S"


def clock_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


NoticeGoneSeconds = 2.5


def measure(run_dir, work_dir, seconds, state, data):
    report = os.path.join(work_dir, "time.txt")
    args = ["--mute-unfocused"] if state == "unfocused" else []
    osd = state.startswith("osd")
    with XServer() as server, Game(run_dir, work_dir, server,
                                   ["/usr/bin/time", "-o", report, "-f", TimeFormat],
                                   args=args, osd=osd) as game:
        game.find_window()
        game.wait_for("the map", lambda p: views.not_black_share(p) > 0.2)
        if osd:
            time.sleep(NoticeGoneSeconds)  # the start-up hint
        if state == "menu":
            game.key("Escape")
            game.wait_for("the command menu", lambda p: views.highlighted_line(p, data) == 1)
        elif state == "paused":
            game.key("Pause")
            game.wait_title("Kuvo - paused")
        elif state == "unfocused":
            xsession.focus_nothing(server.display)
            game.wait_title("Kuvo - muted")
        elif state == "osd help":
            game.key("F1")
        server_ticks = clock_ticks(server.process.pid)
        if state == "osd notice":
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                game.key("ctrl+equal")  # at 100 % already: "volume 100%" again
                time.sleep(1.5)
        else:
            time.sleep(seconds)
        server_ticks = clock_ticks(server.process.pid) - server_ticks
        game.request_close()
        code = game.wait_exit()
    elapsed, user, system = (float(v) for v in open(report).read().split()[-3:])
    hz = os.sysconf("SC_CLK_TCK")
    return code, elapsed, user + system, server_ticks / hz / seconds


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    run_dir, work_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) == 4 else 30.0
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("needs /usr/bin/time (Debian package time)")
    data = gamedata.GraphicsData(run_dir)
    for label, state in (("view at rest", "rest"), ("menu open", "menu"), ("paused", "paused"),
                         ("unfocused, muted", "unfocused"), ("OSD on, none", "osd"),
                         ("OSD notice", "osd notice"), ("F1 help open", "osd help")):
        folder = os.path.join(work_dir, label.replace(" ", "-").replace(",", ""))
        code, elapsed, cpu, server = measure(run_dir, folder, seconds, state, data)
        print("%-16s exit %d, %.1f s, game %.2f s CPU = %.1f %% of one core; "
              "X server %.1f %% of one core" % (label, code, elapsed, cpu,
                                                100 * cpu / elapsed, 100 * server))
