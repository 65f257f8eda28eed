// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures to KUVO.DAT: palette.gpl and one PNG per sprite, under the names that unpack gives
// them. A sprite may be an indexed PNG or an RGB or RGBA one; every opaque pixel's colour must
// be one of the palette's, as the game shows it (6 bits a component), and a pixel of alpha 0
// becomes the transparent index 255. In a picture without a transparent pixel or a tRNS chunk
// (an RGB file), the colour of palette entry 255 is what stays transparent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/kuvodat/DataFile.h"

namespace kuvodat {

// One sprite's PNG read against the palette, as ReadArtwork reads each: its size is checked
// against the record from the PNG header, before a pixel is decoded.
class SpriteReader {
  public:
    explicit SpriteReader(const Palette& palette);
    // An empty string with `sprite` set, or the fault, naming the file.
    std::string Read(const std::string& path, std::size_t recordBytes, IndexedImage& sprite) const;

  private:
    Palette palette_;
    std::vector<std::uint16_t> lowest_;  // for every 6-bit colour, its lowest opaque index
};

// Reads every file of `dir` that the data file needs. Returns every fault found, each naming
// its file: one that is missing or no PNG, a sprite whose size does not fit its record, a
// partly transparent pixel, the first pixel of a colour that is not in the palette. Where
// several palette entries have a pixel's colour, an indexed picture keeps its own index, else
// the lowest wins. `art` is set only when there is no fault.
std::vector<std::string> ReadArtwork(const std::filesystem::path& dir, Artwork& art);

// ReadArtwork, then the data file. Nothing is written unless every file is sound, and the file
// is replaced in one step (files::AtomicFile), so an existing `dataFile` is either the old one
// or the new one. A `dataFile` that is one of the pictures or the palette is refused.
std::vector<std::string> Pack(const std::filesystem::path& dir,
                              const std::filesystem::path& dataFile);

}  // namespace kuvodat
