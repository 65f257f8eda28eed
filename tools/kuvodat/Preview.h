// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures to judge the art by: a contact sheet of every sprite and the palette, and a small
// stacked scene drawn the way the game draws its view.
#pragma once

#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Image.h"

namespace kuvodat {

RgbImage ContactSheet(const Artwork& art);
// The 640 x 384 view of a hand-made map, scaled up.
RgbImage ScenePreview(const Artwork& art);

// The scene before scaling, as palette indices on the game's virtual screen.
IndexedImage RenderScene(const Artwork& art);

}  // namespace kuvodat
