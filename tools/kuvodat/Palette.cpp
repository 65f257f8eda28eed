// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Palette.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace kuvodat {

std::uint8_t Ramp::Shade(int k) const {
    const int last = count > 0 ? count - 1 : 0;
    return static_cast<std::uint8_t>(first + std::clamp(k, 0, last));
}

double Brightness(const Rgb6& c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

namespace {

std::uint8_t Channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 63));
}

// Spreads count shades evenly over the key colours, first key at the ramp's first index.
void FillRamp(Palette& palette, Ramp ramp, std::initializer_list<Rgb6> keys) {
    const std::vector<Rgb6> k(keys);
    for (int i = 0; i < ramp.count; ++i) {
        const double pos = ramp.count == 1
                               ? 0.0
                               : static_cast<double>(i) * static_cast<double>(k.size() - 1) /
                                     static_cast<double>(ramp.count - 1);
        const std::size_t a = std::min(static_cast<std::size_t>(pos), k.size() - 1);
        const std::size_t b = std::min(a + 1, k.size() - 1);
        const double t = pos - static_cast<double>(a);
        palette[ramp.first + static_cast<std::size_t>(i)] =
            Rgb6{Channel(k[a].r + (k[b].r - k[a].r) * t), Channel(k[a].g + (k[b].g - k[a].g) * t),
                 Channel(k[a].b + (k[b].b - k[a].b) * t)};
    }
}

}  // namespace

Palette BuildPalette() {
    Palette p{};

    // Interface: the outline ramp under every text, the frame gold, the window backgrounds and
    // the five text gradients (light at the top of a glyph, deeper towards its foot).
    FillRamp(p, TextOutlineRamp, {{0, 0, 0}, {7, 7, 12}});
    FillRamp(p, FrameRamp, {{14, 9, 3}, {34, 24, 8}, {52, 42, 18}, {63, 59, 40}});
    // The status texts stand over the map: even their deepest shade keeps 3 : 1 against the
    // lightest stretch of grass.
    FillRamp(p, StatusValueText, {{58, 63, 63}, {48, 59, 63}, {40, 55, 63}});
    FillRamp(p, DimText, {{18, 22, 37}, {13, 16, 29}});
    FillRamp(p, AboutDimText, {{20, 27, 30}, {13, 19, 23}});
    FillRamp(p, MenuText, {{63, 63, 63}, {63, 62, 54}, {61, 55, 38}});
    FillRamp(p, StatusNameText, {{63, 62, 44}, {63, 57, 30}, {63, 52, 20}});
    p[AboutBackColour] = {4, 9, 14};
    p[MenuBackColour] = {3, 5, 17};

    // Terrain, light from the upper left; the darkest shades lean blue, the lightest yellow.
    FillRamp(p, GrassRamp, {{3, 9, 7}, {8, 19, 7}, {15, 30, 8}, {26, 41, 11}, {40, 51, 18}});
    FillRamp(p, DirtRamp, {{9, 6, 6}, {19, 12, 8}, {30, 20, 11}, {40, 29, 17}, {49, 39, 25}});
    FillRamp(p, SandRamp, {{24, 18, 12}, {38, 31, 19}, {49, 43, 28}, {57, 53, 38}, {62, 60, 48}});
    FillRamp(p, StoneRamp, {{7, 7, 11}, {17, 17, 21}, {28, 28, 31}, {39, 38, 39}, {51, 50, 47}});
    FillRamp(p, SoilSideRamp, {{5, 3, 5}, {13, 8, 7}, {23, 15, 10}, {33, 23, 14}, {42, 32, 20}});
    FillRamp(p, RockSideRamp, {{4, 4, 8}, {11, 11, 16}, {20, 20, 25}, {30, 29, 33}, {40, 39, 41}});
    p[FlowerYellow] = {62, 55, 14};
    p[FlowerWhite] = {60, 61, 58};
    p[FlowerRed] = {54, 15, 14};
    p[FlowerBlue] = {26, 34, 60};
    p[MossDark] = {10, 24, 10};
    p[MossLight] = {30, 44, 16};
    p[RootColour] = {26, 18, 12};

    // The party.
    FillRamp(p, SkinRamp, {{24, 12, 10}, {42, 26, 19}, {54, 39, 30}, {62, 51, 42}});
    FillRamp(p, SteelRamp, {{8, 10, 16}, {18, 21, 29}, {30, 33, 40}, {42, 45, 50}, {57, 59, 61}});
    FillRamp(p, LeatherRamp, {{10, 6, 4}, {22, 13, 7}, {34, 22, 12}, {45, 32, 18}});
    FillRamp(p, CapeRamp, {{14, 3, 7}, {30, 6, 9}, {46, 12, 12}, {58, 26, 18}});
    FillRamp(p, GreyHairRamp, {{7, 7, 10}, {17, 15, 17}, {29, 27, 28}, {44, 42, 41}});
    FillRamp(p, GoldRamp, {{22, 12, 2}, {40, 26, 4}, {55, 42, 10}, {63, 58, 30}});
    FillRamp(p, DressRamp, {{14, 8, 22}, {30, 14, 36}, {46, 22, 46}, {58, 38, 54}});
    FillRamp(p, AuburnHairRamp, {{16, 5, 4}, {31, 12, 6}, {46, 22, 9}, {57, 36, 15}});
    p[EyeColour] = {6, 8, 20};
    FillRamp(p, LinenRamp, {{22, 22, 30}, {38, 38, 44}, {52, 52, 54}, {62, 62, 60}});
    FillRamp(p, RobeRamp, {{4, 6, 18}, {8, 12, 32}, {14, 20, 44}, {22, 30, 54}, {34, 44, 60}});
    FillRamp(p, SilverHairRamp, {{16, 18, 28}, {28, 30, 42}, {41, 43, 53}, {55, 57, 61}});
    FillRamp(p, StaffRamp, {{12, 7, 4}, {24, 15, 8}, {36, 25, 13}, {48, 37, 22}});
    FillRamp(p, GemRamp, {{4, 18, 24}, {8, 36, 44}, {24, 54, 58}, {52, 63, 63}});
    FillRamp(p, TunicRamp, {{5, 9, 14}, {10, 18, 26}, {16, 28, 38}, {26, 40, 50}});
    FillRamp(p, RibbonRamp, {{22, 4, 6}, {40, 8, 10}, {56, 20, 16}, {63, 40, 30}});
    p[ShadowColour] = {2, 2, 4};

    // Spare ramps, so that the free end of the palette is usable and easy to read on a sheet.
    FillRamp(p, Ramp{212, 11}, {{4, 4, 4}, {60, 60, 60}});
    FillRamp(p, Ramp{223, 11}, {{2, 6, 16}, {20, 36, 60}, {50, 58, 63}});
    FillRamp(p, Ramp{234, 11}, {{4, 12, 6}, {24, 44, 20}, {54, 60, 40}});
    FillRamp(p, Ramp{245, 10}, {{16, 4, 4}, {56, 24, 10}, {63, 54, 30}});
    FillRamp(p, Ramp{96, 4}, {{12, 4, 14}, {40, 16, 44}});
    p[255] = {0, 0, 0};  // transparent in every sprite, never shown
    return p;
}

}  // namespace kuvodat
