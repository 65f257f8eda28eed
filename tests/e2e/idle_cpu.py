# SPDX-License-Identifier: GPL-2.0-or-later
"""How much of one core the game uses while it waits for the player, in a real X server.

    python3 idle_cpu.py <run folder> <work folder> [seconds]

Measures two runs with /usr/bin/time, each closed through the window after the given time
(30 s unless told): one left alone in the view, where the main loop draws 25 frames a second,
and one with the command menu open, where the game waits for a key. This is a figure to read,
not a test.
"""
import os
import sys
import time

import gamedata
import views
from xsession import Game, XServer

TimeFormat = "%e %U %S"


def clock_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def measure(run_dir, work_dir, seconds, open_menu, data):
    report = os.path.join(work_dir, "time.txt")
    with XServer() as server, Game(run_dir, work_dir, server,
                                   ["/usr/bin/time", "-o", report, "-f", TimeFormat]) as game:
        game.find_window()
        game.wait_for("the map", lambda p: views.not_black_share(p) > 0.2)
        if open_menu:
            game.key("Escape")
            game.wait_for("the command menu", lambda p: views.highlighted_line(p, data) == 1)
        server_ticks = clock_ticks(server.process.pid)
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
    for label, menu in (("view at rest", False), ("menu open", True)):
        code, elapsed, cpu, server = measure(run_dir, os.path.join(work_dir, label.replace(" ", "-")),
                                             seconds, menu, data)
        print("%-13s exit %d, %.1f s, game %.2f s CPU = %.1f %% of one core; "
              "X server %.1f %% of one core" % (label, code, elapsed, cpu,
                                                100 * cpu / elapsed, 100 * server))
