# SPDX-License-Identifier: GPL-2.0-or-later
"""The host's input and settings with real X key events: keys moved in the settings file, the
second FM capture key, what is remembered from one start to the next, the window kept within
the display, the error dialog of a desktop start, and a gamepad (SDL's own virtual one) that
plays the game."""
import os
import re
import shutil
import subprocess
import time
import unittest

import gamedata
import views
import xsession
from views import MenuBox
from xsession import Game, XServer

SavedDro = r"kuvo: saved (\S+/kuvo-\d{4}\.dro)"
QuietAudio = {"SDL_AUDIODRIVER": "dummy"}


def fresh(name):
    work = os.path.join(xsession.WorkDir, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    return work


def write_settings(work, text):
    folder = os.path.join(work, "config", "kuvo")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "kuvo.conf"), "w") as f:
        f.write(text)


def state_file(work):
    return os.path.join(work, "state", "kuvo", "state")


def read_state(work):
    with open(state_file(work)) as f:
        return dict(line.split(" = ", 1) for line in f.read().splitlines()
                    if " = " in line and not line.startswith("#"))


def map_shown(p):
    return views.not_black_share(p) > 0.2


def window_place(game):
    info = game._window_info(game.window)
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
            int(info["Width"]), int(info["Height"]))


def wait_until(what, condition, timeout=10):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise xsession.Failure("timed out waiting for " + what)
        time.sleep(xsession.PollSeconds)


def message_box(server):
    """The id of a top-level window titled "Kuvo", or None. xdotool 3.20160805's search never
    lists SDL's message box (it finds no window there but the root, though getwindowname
    reads the box's title), so the tree comes from xwininfo."""
    tree = server.run("xwininfo", "-root", "-children", check=False).stdout
    found = re.search(r"^\s*(0x[0-9a-f]+) \"Kuvo\":", tree, re.MULTILINE)
    if found and server.run("xdotool", "getwindowname", found.group(1)).stdout.strip() == "Kuvo":
        return found.group(1)
    return None


class KeysFromTheSettingsFile(unittest.TestCase):
    def test_wasd_walks_and_ctrl_f7_captures_the_fm_chip(self):
        work = fresh("wasd")
        write_settings(work, "[keys]\nup = Up, W\nleft = Left, A\ndown = Down, S\n"
                             "right = Right, D\n")
        audio = os.path.join(work, "heard.raw")
        env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio}
        with XServer() as server, Game(xsession.RunDir, work, server, args=("--seed", "7"),
                                       env=env) as game:
            game.find_window()
            picture = game.wait_for("the map", map_shown)
            for key in ("w", "d", "s", "a"):
                game.key(key)
                picture = game.wait_for("the view after " + key,
                                        lambda p, before=picture: p.rows != before.rows)
            # Ctrl+F7 without Alt: the key most X servers let through.
            game.key("ctrl+F7")
            time.sleep(1.5)
            game.key("ctrl+F7")
            dro = game.wait_error(SavedDro).group(1)
            with open(dro, "rb") as f:
                self.assertEqual(f.read(8), b"DBRAWOPL")
            game.request_close()
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.output().splitlines(), [b"Initializing Map..."])


class Remembered(unittest.TestCase):
    def test_volume_and_window_place_come_back_and_no_state_keeps_them(self):
        work = fresh("remembered")
        with XServer() as server:
            with Game(xsession.RunDir, work, server, args=("--scale", "1"),
                      env=QuietAudio) as game:
                game.find_window()
                game.key("ctrl+minus")
                game.key("ctrl+minus")
                game.wait_title("Kuvo - volume 80%")
                server.run("xdotool", "windowmove", "--sync", str(game.window), "300", "200")
                wait_until("the window to move", lambda: window_place(game)[:2] == (300, 200))
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)
            state = read_state(work)
            self.assertEqual((state["volume"], state["window"], state["scale"]),
                             ("80", "300,200", "1"), state)

            # The next start: the same place, size and volume, without a word on the command
            # line.
            with Game(xsession.RunDir, work, server, env=QuietAudio) as game:
                game.find_window()
                self.assertEqual(window_place(game), (300, 200, 640, 480))
                game.key("ctrl+minus")
                game.wait_title("Kuvo - volume 70%")
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)

            # --no-state: the defaults, and the state file stays as it was.
            with open(state_file(work), "rb") as f:
                before = f.read()
            with Game(xsession.RunDir, work, server, args=("--no-state",),
                      env=QuietAudio) as game:
                width, height = game.find_window()
                self.assertEqual((width, height), (1280, 960))
                game.key("ctrl+minus")
                game.wait_title("Kuvo - volume 90%")
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)
            with open(state_file(work), "rb") as f:
                self.assertEqual(f.read(), before)

            # A place on a display that is no longer there: the window opens centred.
            with open(state_file(work), "w") as f:
                f.write("scale = 1\nwindow = 5000,4000\n")
            with Game(xsession.RunDir, work, server, env=QuietAudio) as game:
                game.find_window()
                self.assertEqual(window_place(game), (480, 360, 640, 480))
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)


class WindowSize(unittest.TestCase):
    def test_an_oversized_scale_is_lowered_and_ctrl_f11_f12_step_it(self):
        work = fresh("window-size")
        with XServer() as server, Game(xsession.RunDir, work, server, args=("--scale", "3"),
                                       env=QuietAudio) as game:
            self.assertEqual(game.find_window(), (1280, 960))
            line = game.wait_error(r"kuvo: scale 3 does not fit the display \(1600 x 1200 "
                                   r"usable\); scale 2 instead")
            self.assertEqual(len([l for l in game.errors().splitlines() if "does not fit" in l]),
                             1, "one line")
            game.wait_title("Kuvo - " + line.group(0)[len("kuvo: "):])
            game.key("ctrl+F11")
            game.wait_title("Kuvo - scale 1x")
            wait_until("the smaller window", lambda: window_place(game)[2:] == (640, 480))
            game.key("ctrl+F12")
            game.key("ctrl+F12")
            game.wait_title("Kuvo - scale 2x (the largest that fits)")
            wait_until("the larger window", lambda: window_place(game)[2:] == (1280, 960))
            game.request_close()
            self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(read_state(work)["scale"], "2")


class ErrorDialog(unittest.TestCase):
    def run_alone(self, server, work, args):
        """The game without the dialog: it ends by itself; its code and output."""
        with Game(xsession.RunDir, work, server, args=args, env=QuietAudio) as game:
            code = game.wait_exit(timeout=20)
            return code, game.output(), game.errors()

    def assert_dialog_then_exit(self, server, work, args):
        plain_code, plain_out, plain_err = self.run_alone(server, work, args)
        with Game(xsession.RunDir, work, server, args=args + ("--error-dialog",),
                  env=QuietAudio) as game:
            deadline = time.monotonic() + 20
            while message_box(server) is None and time.monotonic() < deadline:
                time.sleep(xsession.PollSeconds)
            self.assertIsNotNone(message_box(server), "no message box; stderr: " + game.errors())
            time.sleep(1)
            self.assertTrue(game.running(), "the program waits for the box to be closed")
            # Return on the focused box presses its button. SDL may replace the box's window
            # while it lays it out, so a press that finds the window gone is tried again.
            while game.running() and time.monotonic() < deadline + 10:
                box = message_box(server)
                if box is not None:
                    focused = server.run("xdotool", "windowfocus", box, check=False)
                    if focused.returncode == 0:
                        server.run("xdotool", "key", "Return")
                time.sleep(0.5)
            self.assertEqual(game.wait_exit(), plain_code)
            self.assertEqual(game.output(), plain_out, "standard output as without the box")
            self.assertEqual(game.errors(), plain_err)
        return plain_code, plain_err

    def test_a_fatal_start_shows_a_message_box_and_ends_when_it_is_closed(self):
        work = fresh("error-dialog")
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        with XServer() as server:
            code, err = self.assert_dialog_then_exit(server, work, ("--data", empty))
            self.assertEqual(code, 1)
            self.assertRegex(err, r"kuvo: cannot find KUVO\.DAT; looked in: ")
            code, err = self.assert_dialog_then_exit(server, work, ("--volume", "300"))
            self.assertEqual(code, 2)
            write_settings(work, "volum = 3\n")
            code, err = self.assert_dialog_then_exit(server, work, ())
            self.assertEqual(code, 2)
            self.assertRegex(err, r"^kuvo: \S+kuvo\.conf:1: unknown setting `volum`; the "
                                  r"nearest is `volume`\n$")


class Gamepad(unittest.TestCase):
    def setUp(self):
        self.data = gamedata.GraphicsData(xsession.RunDir)
        self.frame = self.data.rgb(views.FrameColour)

    def test_a_virtual_pad_walks_the_party_opens_the_menu_and_quits(self):
        work = fresh("gamepad")
        fifo = os.path.join(work, "pad")
        os.mkfifo(fifo)
        env = dict(QuietAudio, KUVO_TEST_PAD=fifo)
        with XServer() as server, Game(xsession.RunDir, work, server, args=("--seed", "7"),
                                       env=env) as game:
            game.find_window()
            picture = game.wait_for("the map", map_shown)
            pad = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            try:
                def send(*lines):
                    os.write(pad, "".join(line + "\n" for line in lines).encode())

                def change(what, *lines, picture):
                    send(*lines)
                    return game.wait_for(what, lambda p: p.rows != picture.rows)

                send("attach")
                game.wait_error(r"kuvo: gamepad connected: ")
                picture = change("a step on the D-pad", "button dpright 1", "button dpright 0",
                                 picture=picture)
                picture = change("a step on the stick", "axis lefty -32767", "axis lefty 0",
                                 picture=picture)
                # Held, the stick repeats as a held key does.
                send("axis leftx 32767")
                changes, deadline = 0, time.monotonic() + 2.5
                while time.monotonic() < deadline:
                    now = game.capture()
                    changes += now.rows != picture.rows
                    picture = now
                send("axis leftx 0")
                self.assertGreaterEqual(changes, 3, "steps while the stick was held")
                # The repeats typed ahead are walked first, as a held key's are; a key pressed
                # while the BIOS buffer is full is lost, so the walk has to end first.
                still = 0
                while still < 3:
                    time.sleep(0.2)
                    now = game.capture()
                    still = still + 1 if now.rows == picture.rows else 0
                    picture = now

                menu_ready = lambda p: (views.has_frame(p, MenuBox, self.frame) and
                                        views.highlighted_line(p, self.data) == 1)
                send("button start 1", "button start 0")
                game.wait_for("the command menu", menu_ready)
                for line in (2, 4, 5):
                    send("button dpdown 1", "button dpdown 0")
                    game.wait_for("the highlight on line %d" % line,
                                  lambda p, l=line: views.highlighted_line(p, self.data) == l)
                send("button a 1", "button a 0")
                self.assertEqual(game.wait_exit(), 0)
            finally:
                os.close(pad)
            self.assertEqual(game.output().splitlines(), [b"Initializing Map..."])


if __name__ == "__main__":
    xsession.main()
