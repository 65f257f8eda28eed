// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Osd.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace platform {
namespace {

// Keeps a list of timed notices, oldest first, and draws them as a stack from the top down. Post
// only stores the text and the time; Draw drops what has faded, has Render paint a texture for a
// notice that lacks one, and copies it enlarged to the output. NeedsRedraw reads the marks Draw
// leaves behind to tell whether another Draw is due.
constexpr Argb Box = 0xB0101018;  // dark and translucent: the picture shows through a little
constexpr Argb Ink = 0xFFFFFFFF;
constexpr Argb BarEmpty = 0xFF505060;
constexpr Argb BarFull = 0xFF60D060;
constexpr int Padding = 4;     // around the text, in glyph pixels
constexpr int BarWidth = 100;  // one pixel a percent
constexpr int BarHeight = 6;
constexpr int Margin = 8;  // from the picture's corner, in glyph pixels
constexpr int Gap = 2;     // between notices

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Empty text still counts as one blank line, so its box keeps a line's height.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

double Osd::Opacity(Clock::time_point posted, Clock::time_point now) {
    const auto age = now - posted;
    if (age < Steady) return 1.0;
    if (age >= Steady + Fading) return 0.0;
    // At an age of 1700 ms the fade is 100 ms old: 1 - 100/400 = 0.75.
    return 1.0 - std::chrono::duration<double>(age - Steady) / Fading;
}

std::string Osd::ScaleText(int percent) {
    std::string text = "scale " + std::to_string(percent / 100);
    if (percent % 100 != 0) {
        const int hundredths = percent % 100;
        // Hundredths below ten need the extra zero: 205 reads "scale 2.05x", not 2.5x.
        text += (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
    }
    return text + "x";
}

void Osd::Post(const std::string& key, const std::string& text, Clock::time_point now,
               std::optional<int> levelPercent) {
    if (!enabled_) return;
    // Dropping the old notice before the count is checked keeps a repeated key from pushing out
    // another notice. The new one goes to the end with a fresh time and no texture, so it is
    // painted anew.
    std::erase_if(notices_, [&](const Notice& n) { return n.key == key; });
    if (notices_.size() >= MostNotices) notices_.erase(notices_.begin());
    Notice notice;
    notice.key = key;
    notice.text = text;
    if (levelPercent) notice.levelPercent = std::clamp(*levelPercent, 0, 100);
    notice.posted = now;
    notices_.push_back(std::move(notice));
}

void Osd::Render(SDL_Renderer* renderer, Notice& notice) const {
    const auto lines = Lines(notice.text);
    int widest = notice.levelPercent ? BarWidth : 0;
    for (const auto& line : lines) widest = std::max(widest, TextWidth(line));
    const int barSpace = notice.levelPercent ? BarHeight + Padding : 0;
    OsdCanvas canvas(widest + 2 * Padding,
                     static_cast<int>(lines.size()) * GlyphHeight + barSpace + 2 * Padding, Box);
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.Text(Padding, Padding + static_cast<int>(i) * GlyphHeight, lines[i], Ink);
    if (notice.levelPercent) {
        const int top = Padding + static_cast<int>(lines.size()) * GlyphHeight + Padding / 2;
        canvas.Fill(Padding, top, BarWidth, BarHeight, BarEmpty);
        canvas.Fill(Padding, top, *notice.levelPercent * BarWidth / 100, BarHeight, BarFull);
    }
    notice.texture = canvas.ToTexture(renderer);
    notice.width = canvas.Width();
    notice.height = canvas.Height();
}

void Osd::Draw(SDL_Renderer* renderer, int x, int y, int outputHeight, Clock::time_point now) {
    std::erase_if(notices_, [&](const Notice& n) { return Opacity(n.posted, now) <= 0.0; });
    lastDrawn_ = now;
    drawnSome_ = !notices_.empty();
    const int scale = TextScale(outputHeight);
    int top = y + Margin * scale;
    for (Notice& notice : notices_) {
        // Textures are kept in glyph pixels and enlarged only when copied, so a change of output
        // height needs no repainting.
        if (!notice.texture) Render(renderer, notice);
        // A notice whose texture could not be made takes no room in the stack and stays undrawn,
        // so NeedsRedraw keeps asking and the next Draw tries again.
        if (!notice.texture) continue;
        const auto alpha = static_cast<Uint8>(255.0 * Opacity(notice.posted, now));
        SDL_SetTextureAlphaMod(notice.texture.get(), alpha);
        const SDL_Rect to{x + Margin * scale, top, notice.width * scale, notice.height * scale};
        SDL_RenderCopy(renderer, notice.texture.get(), nullptr, &to);
        notice.drawn = true;
        top += (notice.height + Gap) * scale;
    }
}

bool Osd::NeedsRedraw(Clock::time_point now) const {
    if (notices_.empty()) return drawnSome_;
    // A notice stands still until it fades; only a new one or a fading one costs a redraw.
    for (const Notice& notice : notices_) {
        if (!notice.drawn) return true;
        // This holds past the end of the fade too, which brings the Draw that removes the notice.
        if (now - notice.posted >= Steady && now - lastDrawn_ >= RedrawPeriod) return true;
    }
    return false;
}

// Call it while the renderer still lives, since SDL frees a renderer's textures along with it. The
// next Draw repaints them, but the drawn marks stay, so a steady notice does not ask for that Draw
// itself.
void Osd::DropTextures() {
    for (Notice& notice : notices_) notice.texture.reset();
}

std::vector<std::string> Osd::Shown() const {
    std::vector<std::string> texts;
    for (const Notice& notice : notices_) texts.push_back(notice.text);
    return texts;
}

}  // namespace platform
