# SPDX-License-Identifier: GPL-2.0-or-later
"""The game opens its window in a real X server, shows the map and ends on a close request;
without a display it stops at once with its own message."""
import os
import unittest

import gamedata
import views
import xsession
from xsession import Game, PictureSize, XServer


class WindowOpens(unittest.TestCase):
    def test_window_shows_the_map_and_closes_cleanly(self):
        data = gamedata.GraphicsData(xsession.RunDir)
        work = os.path.join(xsession.WorkDir, "window")
        with XServer() as server, Game(xsession.RunDir, work, server) as game:
            width, height = game.find_window()
            self.assertEqual(width % PictureSize[0], 0, "width %d" % width)
            self.assertEqual((width, height),
                             (PictureSize[0] * game.scale, PictureSize[1] * game.scale))
            # The host picks the largest whole factor that fits the desktop (with room for a
            # title bar), so this screen gives exactly twice the picture.
            self.assertEqual(game.scale, 2)
            picture = game.wait_for("the map", lambda p: views.not_black_share(p) > 0.2)
            game.save(picture, "opened.png")
            self.assertEqual(views.centred_character(picture, data), 1)
            # The picture ends at row 383; the rows below stay black.
            self.assertEqual(views.share(picture, (0, 384, 639, 479), (0, 0, 0)), 1.0)
            game.request_close()
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.output().splitlines(), [b"Initializing Map..."])

    def test_without_a_display_the_game_stops_with_its_message(self):
        work = os.path.join(xsession.WorkDir, "no-display")
        with Game(xsession.RunDir, work) as game:
            self.assertEqual(game.wait_exit(), 1)
            self.assertEqual(game.output().splitlines(),
                             [b"Initializing Map...", b"VESA DRIVER not found."])


if __name__ == "__main__":
    xsession.main()
