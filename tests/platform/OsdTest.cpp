// SPDX-License-Identifier: GPL-2.0-or-later
// The host's notices and help page, drawn through SDL's software renderer into a surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "platform/HelpOverlay.h"
#include "platform/HelpText.h"
#include "platform/InputMap.h"
#include "platform/Osd.h"
#include "platform/OsdCanvas.h"

using platform::Osd;
using platform::OsdCanvas;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened gives an empty string and no error, so the callers check the size
// or emptiness before they rely on the text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An output of the given size in memory, black.
class Output {
  public:
    // The renderer draws into the surface, so the surface must be made first. Members are
    // initialised in the order of their declaration, which is why `surface_` stands before
    // `renderer_`; the destructor goes the other way.
    Output(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)) {}
    ~Output() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SDL_Renderer* Renderer() const { return renderer_; }
    void Clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    Uint32 At(int x, int y) const {
        // The pitch is the length of a row in bytes, padding included; divided by 4 it counts
        // pixels. The mask drops the alpha byte, so that opaque black reads as 0.
        return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] & 0xFFFFFF;
    }
    // The smallest box holding every pixel that is not black, or width -1 for none.
    SDL_Rect Lit() const {
        // The box starts beyond the far edges, so the first lit pixel pulls x and y in, and
        // `right` stays -1 if there is none. Right and bottom are the last lit pixels themselves,
        // hence the + 1 for the size: one pixel at (3, 4) gives {3, 4, 1, 1}.
        SDL_Rect box{surface_->w, surface_->h, -1, -1};
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < surface_->h; ++y) {
            for (int x = 0; x < surface_->w; ++x) {
                if (At(x, y) == 0) continue;
                box.x = std::min(box.x, x);
                box.y = std::min(box.y, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return {0, 0, -1, -1};
        return {box.x, box.y, right - box.x + 1, bottom - box.y + 1};
    }
    // Counts pure white only. Text that is fading is blended with black and falls out of the
    // count, which is how the tests tell a standing notice from a fading one.
    int WhitePixels() const {
        int n = 0;
        for (int y = 0; y < surface_->h; ++y)
            for (int x = 0; x < surface_->w; ++x) n += At(x, y) == 0xFFFFFF;
        return n;
    }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

TEST(Osd, FadesAfterAboutTwoSecondsAndGrowsWithTheOutput) {
    // The clock's epoch serves as now. Osd gets its times from the caller, so two seconds can pass
    // here without any waiting.
    const Osd::Clock::time_point t0{};
    const struct {
        // Full until 1600 ms, then a straight line down to nothing at 2000 ms: 1800 ms is halfway,
        // so 0.5.
        std::chrono::milliseconds age;
        double opacity;
    } fades[] = {{0ms, 1.0}, {1599ms, 1.0}, {1800ms, 0.5}, {2000ms, 0.0}, {5000ms, 0.0}};
    for (const auto& f : fades)
        EXPECT_DOUBLE_EQ(Osd::Opacity(t0, t0 + f.age), f.opacity) << f.age.count();
    const struct {
        // The scale is the height divided by 480, rounded down, and at least 1: 959 still gives 1,
        // 2160 / 480 = 4.5 gives 4, and 200 gives 1 rather than 0.
        int height, scale;
    } scales[] = {{200, 1}, {480, 1}, {959, 1}, {960, 2}, {1080, 2}, {1440, 3}, {2160, 4}};
    for (const auto& s : scales) EXPECT_EQ(Osd::TextScale(s.height), s.scale) << s.height;
    const struct {
        int percent;
        // Whole multiples are told without decimals, others with two: 300 percent is 3x, 160
        // percent is 1.60x.
        const char* text;
    } told[] = {{100, "scale 1x"}, {300, "scale 3x"}, {160, "scale 1.60x"}, {205, "scale 2.05x"}};
    for (const auto& t : told) EXPECT_EQ(Osd::ScaleText(t.percent), t.text);
}

TEST(Osd, ALaterNoticeOfTheSameKindTakesTheEarlierOnesPlace) {
    if (!platform::HaveOsdGlyphs()) GTEST_SKIP() << "built without the glyph tables";
    const Osd::Clock::time_point t0{};
    Osd osd(true);
    osd.Post("volume", "volume 70%", t0, 70);
    osd.Post("mute", "muted", t0);
    osd.Post("volume", "volume 80%", t0, 80);
    // The second volume notice removes the first and goes to the end, so the list runs from the
    // oldest post to the latest.
    EXPECT_EQ(osd.Shown(), (std::vector<std::string>{"muted", "volume 80%"}));
    // Each of these has a kind of its own, so none replaces another. With the two already there
    // that would make seven, and the list must stop at its limit.
    for (int i = 0; i < 5; ++i) osd.Post("saved " + std::to_string(i), "file", t0);
    EXPECT_EQ(osd.Shown().size(), Osd::MostNotices);

    // An Osd that is switched off drops what is posted, so it never asks for a redraw either.
    Osd off(false);
    off.Post("mute", "muted", t0);
    EXPECT_TRUE(off.Shown().empty());
    EXPECT_FALSE(off.NeedsRedraw(t0));
}

// Drawn at the output's scale in the picture's corner; still while it stands, redrawn while it
// fades, and drawn once more to take it away.
TEST(Osd, DrawsOverThePictureAndAsksForRedrawsOnlyWhileItFades) {
    if (!platform::HaveOsdGlyphs()) GTEST_SKIP() << "built without the glyph tables";
    const Osd::Clock::time_point t0{};
    for (const int height : {480, 960, 1440}) {
        SCOPED_TRACE(height);
        const int scale = Osd::TextScale(height);
        Output out(height * 4 / 3, height);
        Osd osd(true);
        osd.Post("mute", "muted", t0);
        // NeedsRedraw answers for what the last Draw left on the output, so the order of the calls
        // and the times below is part of the test: posted but not yet drawn means yes.
        EXPECT_TRUE(osd.NeedsRedraw(t0));
        out.Clear();
        osd.Draw(out.Renderer(), 0, 0, height, t0);
        const SDL_Rect lit = out.Lit();
        // 8 pixels from the corner; "muted" and 4 pixels of box around it, all times scale.
        EXPECT_EQ(lit.x, 8 * scale);
        EXPECT_EQ(lit.y, 8 * scale);
        // Five letters of 8 pixels and 4 of box on either side make 48 by 24. At a height of 960
        // the scale is 2, so 96 by 48.
        EXPECT_EQ(lit.w, (5 * 8 + 8) * scale);
        EXPECT_EQ(lit.h, (16 + 8) * scale);
        // A font pixel becomes a block of scale x scale, so the least count grows with the square.
        EXPECT_GT(out.WhitePixels(), 30 * scale * scale);

        EXPECT_FALSE(osd.NeedsRedraw(t0 + 100ms));
        EXPECT_FALSE(osd.NeedsRedraw(t0 + 1500ms));
        EXPECT_TRUE(osd.NeedsRedraw(t0 + 1700ms));
        out.Clear();
        osd.Draw(out.Renderer(), 0, 0, height, t0 + 1700ms);
        // At 1700 ms the opacity is 300 / 400 = 0.75: the text is no longer pure white, but the
        // box is still lit.
        EXPECT_EQ(out.WhitePixels(), 0) << "fading";
        EXPECT_GT(out.Lit().w, 0);
        // Ten milliseconds change the opacity too little to be worth another drawing.
        EXPECT_FALSE(osd.NeedsRedraw(t0 + 1710ms));
        // The notice ended at 2000 ms, but its last drawing is still on the output; one more draw
        // clears it, and after that nothing is asked for.
        EXPECT_TRUE(osd.NeedsRedraw(t0 + 2100ms));
        out.Clear();
        osd.Draw(out.Renderer(), 0, 0, height, t0 + 2100ms);
        EXPECT_EQ(out.Lit().w, -1) << "gone";
        EXPECT_FALSE(osd.NeedsRedraw(t0 + 3000ms));
    }
}

TEST(OsdCanvas, DrawsTheGlyphsOfTheFontsTheBuildMade) {
    if (!platform::HaveOsdGlyphs()) GTEST_SKIP() << "built without the glyph tables";
    // Ascii.Fnt: a box for control bytes, then 16 bytes for each of the characters 32..126.
    const std::string font = ReadAll(std::string(KUVO_RUN_DIR) + "/Ascii.Fnt");
    // One box and 95 characters make 96 glyphs. A missing file reads as empty and stops the test
    // here, before the indexing below.
    ASSERT_EQ(font.size(), 96u * 16);
    // The sample takes in a blank glyph, a capital, a letter that goes below the line, and `~`,
    // which is the last glyph of the file.
    for (const char c : std::string("A g~")) {
        OsdCanvas canvas(8, 16);
        canvas.Text(0, 0, std::string(1, c), 0xFFFFFFFF);
        for (int r = 0; r < 16; ++r) {
            // The box comes first, so character 32 is glyph 1: `A` is 65 - 31 = 34 and starts at
            // byte 544. The top bit of a row is its leftmost pixel.
            const auto row = static_cast<unsigned char>(font[(c - 31) * 16 + r]);
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(canvas.At(x, r) != 0, (row & (0x80 >> x)) != 0) << c << " " << x << r;
        }
    }
    // Every Korean line of the gloss was drawn in, with ink.
    for (const auto& section : platform::help::Gloss()) {
        for (const auto& line : section.lines) {
            OsdCanvas canvas(320, 16);
            // Korean draws whole lines made in advance, and returns false for a line that it does
            // not have, as the last check of this test shows.
            EXPECT_TRUE(canvas.Korean(0, 0, line.korean, 0xFFFFFFFF)) << line.korean;
            int ink = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 320; ++x) ink += canvas.At(x, y) != 0;
            EXPECT_GT(ink, 20) << line.korean;
        }
    }
    OsdCanvas canvas(64, 16);
    EXPECT_FALSE(canvas.Korean(0, 0, "없는 줄", 0xFFFFFFFF));
}

// The gloss stands beside the game's own texts: each Korean line must be one of them, exactly.
TEST(HelpText, GlossesTheGamesOwnTexts) {
    // Searches the source text of the game, so the folder with the sources must be at hand when
    // the test runs.
    const std::string turns = ReadAll(std::string(KUVO_SOURCE_DIR) + "/game/Turns.cpp");
    ASSERT_FALSE(turns.empty());
    int lines = 0;
    for (const auto& section : platform::help::Gloss()) {
        for (const auto& line : section.lines) {
            // The quotes and brackets are part of the needle, so a line that is only a piece of a
            // longer literal does not pass.
            EXPECT_NE(turns.find("JohabLiteral(\"" + std::string(line.korean) + "\")"),
                      std::string::npos)
                << line.korean;
            EXPECT_FALSE(line.english.empty());
            ++lines;
        }
    }
    // Without the count the loops would pass on an empty gloss.
    EXPECT_EQ(lines, 5 + 5 + 2) << "the menu's lines, the status labels, the about box";
}

// The page fits the picture's 80 x 30 cells, and the help draws over the picture's place.
TEST(HelpOverlay, FillsThePicturesPlace) {
    if (!platform::HaveOsdGlyphs()) GTEST_SKIP() << "built without the glyph tables";
    const OsdCanvas page = platform::DrawHelpPage();
    EXPECT_EQ(page.Width(), 640);
    EXPECT_EQ(page.Height(), 480);
    // The place used below, 1280 x 960 at (160, 120), is the page at twice its size, centred in
    // this output; the margins show whether anything is drawn outside it.
    Output out(1600, 1200);
    out.Clear();
    platform::HelpOverlay help;
    help.Draw(out.Renderer(), 160, 120, 1280, 960);
    // A new overlay starts closed, and its Draw then leaves the output as it was.
    EXPECT_EQ(out.Lit().w, -1) << "closed";
    help.Toggle();
    help.Draw(out.Renderer(), 160, 120, 1280, 960);
    const SDL_Rect lit = out.Lit();
    EXPECT_EQ(lit.x, 160);
    EXPECT_EQ(lit.y, 120);
    EXPECT_EQ(lit.w, 1280);
    EXPECT_EQ(lit.h, 960);
}

// The help names the keys the player chose: moving one host key changes its line, and only it.
TEST(HelpOverlay, ShowsTheKeysOfTheKeyMap) {
    if (!platform::HaveOsdGlyphs()) GTEST_SKIP() << "built without the glyph tables";
    // Makes the lookup that the help page calls with an action's name. The position in ActionNames
    // is taken as the value of the Action, so the two must have the same order. The map is
    // captured by reference and has to outlive the lambda, as `defaults` and `moved` do.
    const auto keysOf = [](const platform::InputMap& map) {
        return [&map](std::string_view name) {
            const auto names = platform::InputMap::ActionNames();
            const auto at = std::find(names.begin(), names.end(), name);
            return map.KeysOf(static_cast<platform::Action>(at - names.begin()));
        };
    };
    const platform::InputMap defaults;
    platform::InputMap moved;
    ASSERT_EQ(moved.SetKeys("screenshot", "Ctrl+S", 1), "");
    const OsdCanvas before = platform::DrawHelpPage(keysOf(defaults));
    const OsdCanvas after = platform::DrawHelpPage(keysOf(moved));
    std::set<int> rowsChanged;
    for (int y = 0; y < before.Height(); ++y) {
        for (int x = 0; x < before.Width(); ++x) {
            // Text rows are 16 pixels high, so y / 16 is the row, and the set counts a row once
            // however many of its pixels differ.
            if (before.At(x, y) != after.At(x, y)) rowsChanged.insert(y / 16);
        }
    }
    // The third host key line, under the heading on row 2.
    EXPECT_EQ(rowsChanged, std::set<int>{5});
}

}  // namespace
