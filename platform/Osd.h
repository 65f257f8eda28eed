// SPDX-License-Identifier: GPL-2.0-or-later
// The on-screen notices: short lines (pause, mute, the volume with a level bar, captures, the
// scale, the start-up hint) drawn by the host over the scaled picture in a dark translucent
// box, each fading out about two seconds after it was posted. They are drawn at a whole
// multiple of the game's glyph size that grows with the output, so they read the same in a
// small window and in full screen.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsdCanvas.h"

namespace platform {

class Osd {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto Steady = std::chrono::milliseconds(1600);
    static constexpr auto Fading = std::chrono::milliseconds(400);
    // Fading steps at about the game's own frame rate.
    static constexpr auto RedrawPeriod = std::chrono::milliseconds(40);
    static constexpr std::size_t MostNotices = 4;

    explicit Osd(bool enabled) : enabled_(enabled && HaveOsdGlyphs()) {}

    // A notice of one or more lines ('\n' between them); one with the same key is replaced, and
    // the oldest goes when there are too many. `levelPercent` adds a bar under the text.
    void Post(const std::string& key, const std::string& text, Clock::time_point now,
              std::optional<int> levelPercent = std::nullopt);

    // Draws what shows at `now` over the picture at (x, y, width, height) of an output
    // `outputHeight` pixels high, and forgets what has faded.
    void Draw(SDL_Renderer* renderer, int x, int y, int outputHeight, Clock::time_point now);
    // Whether the window must be drawn again for the notices to fade on (or to go).
    bool NeedsRedraw(Clock::time_point now) const;
    // The textures belong to a renderer that is about to go.
    void DropTextures();

    // The text scale for an output of that height: 1 up to 959 pixels, 2 from 960 ...
    static int TextScale(int outputHeight) { return std::max(1, outputHeight / 480); }
    // "scale 2x", "scale 1.60x": the picture's scale in percent, as the player reads it.
    static std::string ScaleText(int percent);
    // How opaque a notice posted at `posted` is at `now`, 0 to 1.
    static double Opacity(Clock::time_point posted, Clock::time_point now);

    std::vector<std::string> Shown() const;  // the texts posted and not yet gone, oldest first

  private:
    struct Notice {
        std::string key;
        std::string text;
        std::optional<int> levelPercent;
        Clock::time_point posted{};
        TexturePtr texture;
        int width = 0;
        int height = 0;
        bool drawn = false;
    };
    void Render(SDL_Renderer* renderer, Notice& notice) const;

    bool enabled_ = true;
    std::vector<Notice> notices_;
    bool drawnSome_ = false;  // the window shows notices that may need taking away
    Clock::time_point lastDrawn_{};
};

}  // namespace platform
