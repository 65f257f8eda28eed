# SPDX-License-Identifier: GPL-2.0-or-later
"""A whole game played with real key events: walk, the command menu, the about box, the status
window, the change of view and quit, each checked on the window's pictures."""
import os
import time
import unittest

import gamedata
import views
import xsession
from views import AboutBox, MenuBox
from xsession import Game, XServer

StatusMinimum = (20, 50)  # ink pixels of the name line and of the four value lines
# 50 frames at no more than 25 a second: the status window cannot vanish sooner than this.
StatusSurelyShownSeconds = 1.0
StatusGoneTimeout = 20
WalkKeys = ("Right", "Down", "Down", "Left", "Left", "Up", "Up", "Up", "Right", "Right")


class Play(unittest.TestCase):
    def setUp(self):
        self.data = gamedata.GraphicsData(xsession.RunDir)
        self.frame = self.data.rgb(views.FrameColour)
        # The checks below tell the texts and frames from the map by their colours alone.
        sprites = self.data.sprite_rgbs()
        for base in (views.NameColour, views.ValueColour):
            self.assertFalse(views.gradient(self.data, base) & sprites, base)
        self.assertNotIn(self.frame, sprites)
        for c in (1, 2, 3):
            self.assertTrue(self.data.character_only_rgbs(c), c)

    def menu_shown(self, p):
        return views.has_frame(p, MenuBox, self.frame)

    def menu_ready(self, p):
        return self.menu_shown(p) and views.highlighted_line(p, self.data) == 1

    def plain_view(self, p):
        return not self.menu_shown(p) and not views.has_frame(p, AboutBox, self.frame)

    def status_shown(self, p):
        names, values = views.status_pixels(p, self.data)
        return names >= StatusMinimum[0] and values >= StatusMinimum[1]

    def status_gone(self, p):
        return views.status_pixels(p, self.data) == (0, 0)

    def highlight_on(self, line):
        return lambda p: views.highlighted_line(p, self.data) == line

    def press(self, game, key, what, predicate):
        game.key(key)
        return game.wait_for(what, predicate)

    def step(self, game, key, before):
        return self.press(game, key, "the view after " + key, lambda p: p.rows != before.rows)

    def walk_until_centred(self, game, character, picture):
        """Walks the view character until it shows clearly at the centre. A high stack in front
        of it can hide it, and a follower left on its cell by a failed push is drawn over it, but
        neither lasts for every cell of a walk."""
        for key in WalkKeys + (None,):
            found = views.centred_character(picture, self.data)
            if found == character:
                return picture
            if key is not None:
                picture = self.step(game, key, picture)
        self.fail("character %d never showed at the centre (scores %s)"
                  % (character, views.character_scores(picture, self.data)))

    def test_a_whole_game(self):
        work = os.path.join(xsession.WorkDir, "play")
        with XServer() as server, Game(xsession.RunDir, work, server) as game:
            game.find_window()
            picture = game.wait_for("the map", lambda p: views.not_black_share(p) > 0.2)
            self.assertIn(views.centred_character(picture, self.data), (1, None))

            # Every arrow turns the view character and advances its stride, whether or not
            # the cell ahead lets it in, so each one changes the picture.
            for key in ("Up", "Up", "Right", "Left"):
                picture = self.step(game, key, picture)
            picture = self.walk_until_centred(game, 1, picture)
            game.save(picture, "view.png")

            # The menu over the last frame, its frame exactly on its two pixel rows and columns.
            menu = self.press(game, "Escape", "the command menu", self.menu_ready)
            self.assertEqual(menu.pixel(MenuBox[0] + 2, MenuBox[1] + 2),
                             self.data.rgb(views.MenuBack))
            outside = [xy for xy in views.ring(views.grown(MenuBox, 1))
                       if menu.pixel(*xy) == self.frame]
            self.assertEqual(outside, [], "frame colour just outside the menu")
            game.save(menu, "menu.png")

            # The about box is drawn over the menu, whose lower part still shows beneath it.
            about = self.press(game, "Return", "the about box",
                               lambda p: views.has_frame(p, AboutBox, self.frame))
            left, _, right, bottom = MenuBox
            for x in (left, left + 1, right - 1, right):
                for y in range(AboutBox[3] + 1, bottom + 1):
                    self.assertEqual(about.pixel(x, y), self.frame, (x, y))
            game.save(about, "about.png")
            self.press(game, "x", "the view after the about box", self.plain_view)

            # Esc inside the menu closes it and does nothing more.
            self.press(game, "Escape", "the command menu", self.menu_ready)
            picture = self.press(game, "Escape", "the view after Esc", self.plain_view)
            self.assertIn(views.centred_character(picture, self.data), (1, None))
            self.assertTrue(self.status_gone(picture))

            # The status window: five outlined texts for 50 frames, then gone by themselves.
            self.press(game, "Escape", "the command menu", self.menu_ready)
            self.press(game, "Down", "the highlight on line 2", self.highlight_on(2))
            status = self.press(game, "Return", "the status window", self.status_shown)
            seen = time.monotonic()
            self.assertFalse(self.menu_shown(status))
            game.save(status, "status.png")
            time.sleep(max(0.0, seen + StatusSurelyShownSeconds - time.monotonic()))
            self.assertTrue(self.status_shown(game.capture()), "status gone within a second")
            picture = game.wait_for("the status window to go", self.status_gone,
                                    StatusGoneTimeout)
            print("status window seen for %.1f s" % (time.monotonic() - seen))

            # Change of view, opened with Space this time: Down skips the dimmed line 3.
            self.press(game, "space", "the command menu", self.menu_ready)
            self.press(game, "Down", "the highlight on line 2", self.highlight_on(2))
            self.press(game, "Down", "the highlight on line 4", self.highlight_on(4))
            picture = self.press(game, "Return", "the view to change", self.plain_view)
            self.assertNotEqual(views.centred_character(picture, self.data), 1)
            picture = self.walk_until_centred(game, 2, picture)
            game.save(picture, "second-view.png")

            # Quit through line 5: the program ends by itself with code 0.
            self.press(game, "Escape", "the command menu", self.menu_ready)
            for line in (2, 4, 5):
                self.press(game, "Down", "the highlight on line %d" % line,
                           self.highlight_on(line))
            game.key("Return")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.output().splitlines(), [b"Initializing Map..."])


if __name__ == "__main__":
    xsession.main()
