// SPDX-License-Identifier: GPL-2.0-or-later
// The F1 help as the desktop shows it: one page over the picture, in the picture's own 640 x 480
// grid of 8 x 16 cells, scaled with it. The game's keys, the host's keys and the gamepad's
// buttons, then the game's Korean texts in its own glyphs with the host's English beside them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/OsdCanvas.h"

namespace platform {

// The keys bound to an action, by its settings-file name: "Ctrl+F7, Ctrl+Alt+F7", "" for none.
using KeysOfAction = std::function<std::string(std::string_view action)>;

// The page at 1 x, with the keys the desktop has: the player's own where `keysOf` is given,
// else the defaults.
OsdCanvas DrawHelpPage(const KeysOfAction& keysOf = {});

class HelpOverlay {
  public:
    bool Open() const { return open_; }
    void Toggle() { open_ = !open_; }
    void Close() { open_ = false; }

    // Over the picture at (x, y, width, height), when open.
    void Draw(SDL_Renderer* renderer, int x, int y, int width, int height);
    void DropTexture() { texture_.reset(); }
    void SetKeys(KeysOfAction keysOf) {
        keysOf_ = std::move(keysOf);
        texture_.reset();
    }

  private:
    bool open_ = false;
    KeysOfAction keysOf_;
    TexturePtr texture_;
};

}  // namespace platform
