// SPDX-License-Identifier: GPL-2.0-or-later
// A sheet that sets an older KUVO.DAT beside another: the same scene drawn with each, then every
// walking frame of each character, the older always on the left or above.
#pragma once

#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Image.h"

namespace kuvodat {

RgbImage BeforeAfterSheet(const Artwork& before, const Artwork& after);

}  // namespace kuvodat
