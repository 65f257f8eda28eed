// SPDX-License-Identifier: GPL-2.0-or-later
// The 256 colours of KUVO.DAT and the names of the ranges the painters and the game use.
#pragma once

#include <array>
#include <cstdint>

namespace kuvodat {

// One DAC entry, 6 bits per channel.
struct Rgb6 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

using Palette = std::array<Rgb6, 256>;

// A run of shades, darkest first unless the name says otherwise.
struct Ramp {
    std::uint8_t first = 0;
    std::uint8_t count = 0;
    std::uint8_t Shade(int k) const;  // k clamped to 0..count-1
};

// Colours the game itself names.
constexpr std::uint8_t BackgroundColour = 0;
constexpr Ramp TextOutlineRamp{0, 8};  // black up to a very dark blue, rising
constexpr std::uint8_t FrameColour = 15;
constexpr std::uint8_t AboutBackColour = 79;
constexpr std::uint8_t MenuBackColour = 100;
// Text gradients: row r of a glyph is drawn in first + r div 2, so these run light to dark.
constexpr Ramp StatusValueText{56, 8};
constexpr Ramp DimText{80, 8};  // 80 is also the highlight bar
constexpr Ramp AboutDimText{88, 8};
constexpr Ramp MenuText{152, 8};
constexpr Ramp StatusNameText{160, 8};

// Window frame shades below the bright frame colour.
constexpr Ramp FrameRamp{8, 8};

// Terrain, darkest first.
constexpr Ramp GrassRamp{16, 8};
constexpr Ramp DirtRamp{24, 8};
constexpr Ramp SandRamp{32, 8};
constexpr Ramp StoneRamp{40, 8};
constexpr Ramp SoilSideRamp{48, 8};
constexpr Ramp RockSideRamp{64, 8};
constexpr std::uint8_t FlowerYellow = 72;
constexpr std::uint8_t FlowerWhite = 73;
constexpr std::uint8_t FlowerRed = 74;
constexpr std::uint8_t FlowerBlue = 75;
constexpr std::uint8_t MossDark = 76;
constexpr std::uint8_t MossLight = 77;
constexpr std::uint8_t RootColour = 78;

// Characters, darkest first.
constexpr std::uint8_t InkColour = 1;  // the dark outline around every figure
constexpr Ramp SkinRamp{101, 6};
constexpr Ramp SteelRamp{107, 8};
constexpr Ramp LeatherRamp{115, 6};
constexpr Ramp CapeRamp{121, 6};
constexpr Ramp GreyHairRamp{127, 6};
constexpr Ramp GoldRamp{133, 6};
constexpr Ramp DressRamp{139, 6};
constexpr Ramp AuburnHairRamp{145, 6};
constexpr std::uint8_t EyeColour = 151;
constexpr Ramp LinenRamp{168, 6};
constexpr Ramp RobeRamp{174, 8};
constexpr Ramp SilverHairRamp{182, 6};
constexpr Ramp StaffRamp{188, 6};
constexpr Ramp GemRamp{194, 6};
constexpr Ramp TunicRamp{200, 6};
constexpr Ramp RibbonRamp{206, 6};
constexpr std::uint8_t ShadowColour = 2;
// 96..99 and 212..254 hold spare ramps that nothing draws yet.

Palette BuildPalette();

// Perceived brightness of an entry, 0 (black) to about 63.
double Brightness(const Rgb6& c);

}  // namespace kuvodat
