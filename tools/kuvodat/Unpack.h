// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT to pictures: the palette as a GIMP palette and a swatch sheet, every sprite as an
// indexed PNG with the file's palette and index 255 transparent.
#pragma once

#include <filesystem>
#include <string>

#include "tools/kuvodat/DataFile.h"

namespace kuvodat {

struct UnpackResult {
    std::string fault;  // empty on success, else what went wrong, naming the file
    std::string note;   // set when the file holds bytes the game never reads, which are not kept
};

// Reads a KUVO.DAT into `art`; an empty string on success, else the fault, naming the file.
std::string LoadArtwork(const std::filesystem::path& dataFile, Artwork& art);

// Reads the whole file before it writes anything; `dir` is made when it is missing, and files
// of the same names in it are replaced.
UnpackResult Unpack(const std::filesystem::path& dataFile, const std::filesystem::path& dir);

}  // namespace kuvodat
