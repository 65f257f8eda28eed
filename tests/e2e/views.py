# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks on captured pictures, in 640 x 480 picture coordinates."""
import gamedata

# The command menu and the about box as the game lays them out on its 8 x 16 text grid.
MenuBox = (240, 160, 399, 271)  # left, top, right, bottom pixel, frame included
AboutBox = (160, 160, 479, 223)
FrameColour = 15
MenuBack, MenuDim = 100, 80
MenuTextLeft, MenuFirstLineTop, MenuLineWidth = 256, 176, 16 * 8
StatusArea = (256, 144, 639, 239)
NameRows, ValueRows = (144, 159), (176, 239)
NameColour, ValueColour = 160, 56
GradientSteps = 8
# The view character's cell is drawn at x 290 with its ground tile's top row at 184; the
# character stands 45 rows above the top of its stack, 13 rows a level.
CentreX, CentreGroundY, StandOffset, LevelRows, MaxHeight = 290, 184, 45, 13, 4


def ring(box):
    """The one pixel wide border of box, each pixel once."""
    left, top, right, bottom = box
    for x in range(left, right + 1):
        yield x, top
        yield x, bottom
    for y in range(top + 1, bottom):
        yield left, y
        yield right, y


def grown(box, by):
    left, top, right, bottom = box
    return left - by, top - by, right + by, bottom + by


def frame_faults(picture, box, rgb):
    """Pixels of a two pixel thick frame around box that do not show rgb."""
    return [xy for b in (box, grown(box, -1)) for xy in ring(b) if picture.pixel(*xy) != rgb]


def has_frame(picture, box, rgb):
    return not frame_faults(picture, box, rgb)


def count(picture, box, rgbs):
    return sum(1 for p in picture.region(*box) if p in rgbs)


def share(picture, box, rgb):
    left, top, right, bottom = box
    return count(picture, box, {rgb}) / ((right - left + 1) * (bottom - top + 1))


def not_black_share(picture):
    return 1 - share(picture, (0, 0, picture.width - 1, picture.height - 1), (0, 0, 0))


def menu_line_box(line):
    top = MenuFirstLineTop + 16 * (line - 1)
    return (MenuTextLeft, top, MenuTextLeft + MenuLineWidth - 2, top + 14)


def highlighted_line(picture, data, lines=5):
    """The menu line whose bar shows the highlight colour, or None."""
    bar = data.rgb(MenuDim)
    shares = [share(picture, menu_line_box(k), bar) for k in range(1, lines + 1)]
    best = max(range(lines), key=lambda k: shares[k])
    return best + 1 if shares[best] > 0.5 else None


def gradient(data, base):
    return data.rgbs(range(base, base + GradientSteps))


def status_pixels(picture, data):
    """Pixels of the name line's and of the value lines' gradients in the status area."""
    left, _, right, _ = StatusArea
    names = count(picture, (left, NameRows[0], right, NameRows[1]), gradient(data, NameColour))
    values = count(picture, (left, ValueRows[0], right, ValueRows[1]),
                   gradient(data, ValueColour))
    return names, values


def character_scores(picture, data):
    """For each character, the best share of its own-coloured sprite pixels that show where
    the view character stands, over its sprites and every height of the centre cell. Followers
    next to the view character can hide much of it, so a share well below 1 still counts."""
    scores = {}
    for c in (1, 2, 3):
        own_rgbs = data.character_only_rgbs(c)
        best = 0.0
        for width, _, pixels in data.character_sprites[c - 1]:
            marks = [(k % width, k // width, data.rgb(i)) for k, i in enumerate(pixels)
                     if i != gamedata.Transparent and data.rgb(i) in own_rgbs]
            for level in range(MaxHeight + 1):
                top = CentreGroundY - StandOffset - LevelRows * level
                hits = sum(1 for x, y, rgb in marks
                           if 0 <= top + y < picture.height and
                           picture.pixel(CentreX + x, top + y) == rgb)
                if marks:
                    best = max(best, hits / len(marks))
        scores[c] = best
    return scores


def centred_character(picture, data):
    """The character drawn where the view character stands, or None when none shows clearly
    there (a high stack in front can hide it almost whole)."""
    scores = character_scores(picture, data)
    best = max(scores, key=scores.get)
    others = max(s for c, s in scores.items() if c != best)
    return best if scores[best] >= 0.15 and others <= scores[best] / 3 else None
