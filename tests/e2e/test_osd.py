# SPDX-License-Identifier: GPL-2.0-or-later
"""The host's on-screen notices and F1 help, pressed for real in an X server: a notice is on
the window in full screen, drawn at the output's size, and in no capture; it goes after about
two seconds; F1 shows the help, which takes every key while it is open."""
import os
import shutil
import subprocess
import time
import unittest

import views
import xsession
import xwd
from xsession import Game, XServer

SavedPng = r"kuvo: saved (\S+/kuvo-\d{4}\.png)"
# A notice stands for 1.6 s, then fades for 0.4 s.
NoticeGoneSeconds = 2.5


def window_picture(game):
    """The whole window, pixel for pixel."""
    result = subprocess.run(["xwd", "-id", str(game.window), "-silent"],
                            env=game.server.env(), capture_output=True, timeout=30)
    if result.returncode != 0:
        raise xsession.Failure("xwd failed: " + result.stderr.decode(errors="replace"))
    return xwd.read_xwd(result.stdout)


def differences(window, picture, left, top, scale):
    """Window pixels that are not the picture's, with the picture shown at (left, top) by a
    whole factor."""
    found = []
    for y in range(picture.height):
        row = window.rows[top + y * scale]
        expected = picture.rows[y]
        for x in range(picture.width):
            at = 3 * (left + x * scale)
            if row[at:at + 3] != expected[3 * x:3 * x + 3]:
                found.append((x, y))
    return found


def windowed_game(server, name, osd=True, args=()):
    """The game at 1 x in a fresh work folder, the map of seed 7."""
    work = os.path.join(xsession.WorkDir, name)
    shutil.rmtree(work, ignore_errors=True)
    return Game(xsession.RunDir, work, server, osd=osd,
                args=("--seed", "7", "--scale", "1") + tuple(args))


def settle(game, hint_gone=True):
    """Waits for the map, and for the start-up hint to have gone."""
    game.find_window()
    game.wait_for("the map", lambda p: views.not_black_share(p) > 0.2)
    if hint_gone:
        time.sleep(NoticeGoneSeconds)


def wait_until(what, check, timeout=10):
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() > deadline:
            raise xsession.Failure("timed out waiting for " + what)
        time.sleep(xsession.PollSeconds)


class Notices(unittest.TestCase):
    def test_a_notice_shows_in_full_screen_and_in_no_capture(self):
        work = os.path.join(xsession.WorkDir, "osd-fullscreen")
        shutil.rmtree(work, ignore_errors=True)
        folder = os.path.join(work, "shots")
        with XServer() as server:
            game = Game(xsession.RunDir, work, server, osd=True,
                        args=("--seed", "7", "--fullscreen", "--capture-dir", folder))
            with game:
                game.find_window()
                screen_w, screen_h = xsession.ScreenSize
                wait_until("full screen", lambda: (window_picture(game).width,
                                                   window_picture(game).height)
                           == (screen_w, screen_h))
                # 1600 x 1200 shows the picture at 2 x, centred.
                scale = 2
                left, top = (screen_w - 640 * scale) // 2, (screen_h - 480 * scale) // 2
                wait_until("the map", lambda: views.not_black_share(
                    window_picture(game).scaled_down(1)) > 0.1)
                time.sleep(NoticeGoneSeconds)  # the start-up hint

                game.key("ctrl+F5")
                png = game.wait_error(SavedPng).group(1)
                shot = xwd.read_png(png)
                self.assertEqual((shot.width, shot.height), (640, 480))
                # The line on standard error comes a moment before the window is drawn again;
                # the notice is on it well within the second it stands still.
                changed = []

                def notice_shown():
                    changed[:] = differences(window_picture(game), shot, left, top, scale)
                    return len(changed) > 2000

                wait_until("the notice on the window", notice_shown, timeout=1.2)
                xs = [x for x, _ in changed]
                ys = [y for _, y in changed]
                # In the picture's top-left corner, two lines of the game's 8 x 16 glyphs (the
                # name, then the folder) in a box: at 2 x they take twice the picture's pixels.
                self.assertLess(max(ys), 60)
                self.assertLess(min(xs), 12)
                self.assertGreaterEqual(max(ys) - min(ys), 2 * 16)
                self.assertGreater(max(xs) - min(xs), len("in " + folder) * 8 - 16)

                # The capture is the game's picture alone: once the notice has gone, the window
                # shows exactly what the file holds.
                wait_until("the notice to go", lambda: not differences(
                    window_picture(game), shot, left, top, scale), timeout=5)
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)

    def test_a_new_scale_is_told_on_screen(self):
        with XServer() as server, windowed_game(server, "osd-scale") as game:
            settle(game)
            corner = (0, 0, 319, 79)  # black in this map's picture

            def white_in_corner():
                picture = window_picture(game)
                return sum(1 for p in picture.region(*corner) if p == (255, 255, 255))

            self.assertEqual(white_in_corner(), 0)
            # 1400 x 1000 shows the picture at 2 x: "scale 2x", its text at 2 x too.
            server.run("xdotool", "windowsize", str(game.window), "1400", "1000")
            wait_until("the scale notice", lambda: white_in_corner() > 4 * 40)
            wait_until("the notice to go", lambda: white_in_corner() == 0, timeout=5)
            game.request_close()
            self.assertEqual(game.wait_exit(), 0)

    def test_no_osd_leaves_the_window_to_the_game(self):
        with XServer() as server, windowed_game(server, "osd-off", osd=False) as game:
            settle(game, hint_gone=False)
            game.key("ctrl+F5")
            shot = xwd.read_png(game.wait_error(SavedPng).group(1))
            game.wait_title("Kuvo - saved kuvo-0001.png")
            self.assertEqual(differences(window_picture(game), shot, 0, 0, 1), [])
            game.request_close()
            self.assertEqual(game.wait_exit(), 0)


class Help(unittest.TestCase):
    def test_f1_shows_the_help_and_no_key_reaches_the_game(self):
        with XServer() as server, windowed_game(server, "osd-help") as game:
            settle(game)
            before = window_picture(game)

            def help_shown():
                return len(differences(window_picture(game), before, 0, 0, 1)) > 100000

            for closing in ("Escape", "F1"):
                with self.subTest(closing=closing):
                    game.key("F1")
                    wait_until("the help", help_shown)
                    # Keys of the game: none may walk, open the menu or quit.
                    for key in ("Right", "Right", "Down", "space", "Return"):
                        game.key(key)
                    time.sleep(0.5)
                    self.assertTrue(help_shown(), "the help stays")
                    game.key(closing)
                    wait_until("the help to close, with the map as it was", lambda: not
                               differences(window_picture(game), before, 0, 0, 1))
                    time.sleep(0.5)
                    self.assertEqual(differences(window_picture(game), before, 0, 0, 1), [])
                    self.assertTrue(game.running())

            # Without the help the same arrow walks.
            game.key("Right")
            wait_until("a step", lambda: differences(window_picture(game), before, 0, 0, 1))
            game.request_close()
            self.assertEqual(game.wait_exit(), 0)


if __name__ == "__main__":
    xsession.main()
