// SPDX-License-Identifier: GPL-2.0-or-later
// Figures that say how the art reads at 1 x, measured on the sprites as the file holds them: how
// calm a top face is, whether a field of one tile shows stripes of repeats, how many eyes a face
// shows and how far a walking body moves. `kuvodat measure` prints them for any KUVO.DAT, and the
// tests hold the painted art to them.
#pragma once

#include <string>

#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Image.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {

// Mean length, in pixels, of a run of one colour along the rows of a tile's top face.
double MeanRunAlongRows(const IndexedImage& tile);

// The largest share of a top face's pixels that two neighbouring shades of `ramp` fill.
double TwoAdjacentShadesShare(const IndexedImage& tile, Ramp ramp);

// How strongly a field of this one tile shows stripes along the screen's two diagonals (the
// map's axes): the spread (standard deviation) of the mean brightness of the face's lines along
// each axis, the larger of the two, in DAC brightness steps (0..63).
double DiagonalStripes(const IndexedImage& tile, const Palette& palette);

// The eyes a frame shows: separate groups of eye-coloured pixels, and their pixels.
struct Eyes {
    int groups = 0;
    int pixels = 0;
};
Eyes EyesOf(const IndexedImage& frame);

// The top row of the figure, leaving out its ground shadow and whatever it holds up in a hand
// (the staff and its gem), which swing on their own.
int BodyTopRow(const IndexedImage& frame);

// Pixels of the upper body (rows above FootRow - 14: shoulders, arms, belt) that differ between a
// frame at rest and one in a step, leaving out what the hand holds up. The step is first lifted
// by its bob, so that what counts is how the body is posed, not that all of it sinks by a pixel.
int BodyPixelsChanged(const IndexedImage& rest, const IndexedImage& step);

// A few lines of text with these figures for every tile and frame of `art`.
std::string DescribeArt(const Artwork& art);

}  // namespace kuvodat
