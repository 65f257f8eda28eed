// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the component glyphs back from a GHan10.Fnt, for the tools that look at a built font.
#pragma once

#include <string>

#include "tools/fontgen/ComponentFit.h"

// The file's first 344 glyphs. Refuses (with a message naming the file) a file that cannot be
// read, that holds fewer glyphs than the composition draws, or more than the game's 500 slots.
std::string ReadComponentFile(const std::string& path, ComponentGlyphs& components);
