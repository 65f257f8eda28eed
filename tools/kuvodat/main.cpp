// SPDX-License-Identifier: GPL-2.0-or-later
// kuvodat OUT.DAT [SHEET.png [SCENE.png]]: paints the game's graphics and writes them.
#include <cstdio>
#include <exception>
#include <fstream>

#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Png.h"
#include "tools/kuvodat/Preview.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: kuvodat OUT.DAT [SHEET.png [SCENE.png]]\n");
        return 2;
    }
    try {
        const kuvodat::Artwork art = kuvodat::PaintArtwork();
        const std::vector<std::uint8_t> bytes = kuvodat::EncodeGraphicsData(art);
        std::ofstream out(argv[1], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "kuvodat: cannot write %s\n", argv[1]);
            return 1;
        }
        if (argc >= 3 && !kuvodat::WritePng(argv[2], kuvodat::ContactSheet(art))) {
            std::fprintf(stderr, "kuvodat: cannot write %s\n", argv[2]);
            return 1;
        }
        if (argc >= 4 && !kuvodat::WritePng(argv[3], kuvodat::ScenePreview(art))) {
            std::fprintf(stderr, "kuvodat: cannot write %s\n", argv[3]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kuvodat: %s\n", e.what());
        return 1;
    }
    return 0;
}
