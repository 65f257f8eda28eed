// SPDX-License-Identifier: GPL-2.0-or-later
// kuvodat pack against what a hostile or careless user leaves in the folder: each file is refused
// with a message naming it and saying what it is (a FIFO, a folder, a device, a picture too big
// for its record, read from its header alone), and the old KUVO.DAT stays byte for byte, with no
// temporary file left and no link followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/OutputFolder.h"
#include "tests/tools/SpriteFolder.h"
#include "tools/kuvodat/SpriteFiles.h"

namespace {

namespace of = outputfolder;
using namespace spritefolder;

// Runs the real kuvodat program as a separate process on folders with one thing wrong, and checks
// its exit code, its message and the files it leaves. Each parameterised case unpacks good
// pictures, sets up an old output with links beside it, plants its fault and then packs. Chunk and
// Png build pictures by hand, so that a header can claim a size its data does not have. Two
// further tests aim at the output instead: one that is also an input, and one on a full disk.
struct Ran {
    int exitCode = -1;
    std::string err;
};

// kuvodat with `arguments` in `folder`, its messages caught beside it.
Ran RunKuvodat(const fs::path& folder, const std::string& arguments) {
    // The messages go beside the folder, not into it, so they do not show up among the files under
    // test. The path must be absolute, because the shell opens it after the cd.
    const std::string err = folder.string() + ".err";
    // If the program blocks, for instance on opening a FIFO, timeout ends it after 60 seconds with
    // its own exit code 124, which the tests tell apart from the 1 of a refusal.
    const std::string command = "cd '" + folder.string() + "' && timeout 60 '" KUVODAT_EXE "' " +
                                arguments + " >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // A shell that did not exit normally has no exit code and is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, of::ReadAll(err)};
}

// PNG stores its numbers with the high byte first: 16384 becomes 00 00 40 00.
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The checksum covers the kind and the data but not the length, and the length counts the data
// alone. An empty IEND therefore has length 0 and still carries a checksum.
std::string Chunk(const std::string& kind, const std::string& data) {
    const std::string body = kind + data;
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(static_cast<std::uint32_t>(data.size())) + body +
           Be32(static_cast<std::uint32_t>(crc));
}

// An RGB PNG whose header says w x h, its image data `rows` (already filtered rows, or none).
std::string Png(std::uint32_t w, std::uint32_t h, const std::string& rows) {
    std::string data(compressBound(static_cast<uLong>(rows.size())), '\0');
    // Holds the room in the buffer going in and the bytes really written coming out; the resize
    // below cuts the string to that.
    uLongf size = static_cast<uLongf>(data.size());
    compress(reinterpret_cast<Bytef*>(data.data()), &size,
             reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    data.resize(size);
    // The five header bytes (8 bits a channel, colour type 2 for RGB, then zeros) need their
    // explicit length: without it the string would end at the first zero.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           Chunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x02\x00\x00\x00", 5)) +
           Chunk("IDAT", data) + Chunk("IEND", "");
}

// The name becomes part of both the test's name and its scratch folder, so it must be unique and
// made of letters and digits. plant receives the folder of good pictures and spoils it.
struct Hostile {
    const char* name;
    std::function<void(const fs::path& pictures)> plant;
    const char* says;  // after the path of the file at fault
};
// GoogleTest finds this by argument lookup and shows the case by name; otherwise it would print
// the struct's raw bytes.
void PrintTo(const Hostile& hostile, std::ostream* out) {
    *out << hostile.name;
}

class PackHostileInput : public testing::TestWithParam<Hostile> {};

// The picture that the cases spoil. At namespace scope the lambdas below can use it without a
// capture.
const std::string Tile = kuvodat::TileFileName(3);

TEST_P(PackHostileInput, IsRefusedByNameAndTheOldFileStays) {
    const Hostile& c = GetParam();
    const fs::path work = Scratch(std::string("pack-") + c.name);
    const fs::path pictures = Unpacked(std::string("pack-") + c.name + "-source", BuiltFile());
    // Moved into the work folder so that the command can name input and output by short relative
    // paths, which the expected messages repeat.
    fs::rename(pictures, work / "pictures");
    const fs::path out = work / "out";
    fs::create_directories(out);
    of::WriteAll(out / "KUVO.DAT", "the old graphics");
    of::WriteAll(work / "victim", "a file a link points at");
    // Links wait at likely names for a temporary file. A pack that opened one for writing would
    // write through it into victim, which the last check would notice.
    for (const char* name : {"KUVO.DAT.tmp", ".KUVO.DAT.tmp", "KUVO.DAT.part"})
        fs::create_symlink(work / "victim", out / name);
    c.plant(work / "pictures");
    // Taken once the old file and the links are in place, so a link that goes missing counts as a
    // change too.
    const auto before = of::Entries(out);

    const Ran ran = RunKuvodat(work, "pack pictures out/KUVO.DAT");
    EXPECT_EQ(ran.exitCode, 1) << ran.err;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("out/KUVO.DAT not written"), std::string::npos) << ran.err;
    of::ExpectUnchanged(before, out, c.name);
    EXPECT_EQ(of::ReadAll(work / "victim"), "a file a link points at");
}

INSTANTIATE_TEST_SUITE_P(
    Kuvodat, PackHostileInput,
    testing::Values(
        // 100 bytes that claim 16,384 x 16,384: refused from the header, nothing decoded.
        Hostile{"HeaderClaims16384Square",
                [](const fs::path& p) { of::WriteAll(p / Tile, Png(16384, 16384, "")); },
                ".png: 16384 pixels wide; a sprite is at most 81 wide"},
        // A valid picture far too big for its record: refused before its pixels are decoded.
        Hostile{"Valid2048Square",
                [](const fs::path& p) {
                    std::string rows;
                    // Each row is one filter byte and 2048 x 3 colour bytes, 6145 in all, so the
                    // rows come to about 12.6 million zeros that compress to a small file.
                    for (int y = 0; y < 2048; ++y) rows += std::string(1 + 2048 * 3, '\0');
                    of::WriteAll(p / Tile, Png(2048, 2048, rows));
                },
                ".png: 2048 pixels wide; a sprite is at most 81 wide"},
        Hostile{"WideEnoughButTooTall",
                [](const fs::path& p) {
                    // 81 is the greatest width allowed, so the width check passes and the pixel
                    // count has to refuse the picture.
                    of::WriteAll(p / Tile, Png(81, 10000, std::string(10000 * (1 + 81 * 3), '\0')));
                },
                ".png: 81 x 10000 = 810000 pixels; its record holds at most"},
        Hostile{"AFifoAtAPictureName",
                [](const fs::path& p) {
                    // mkfifo fails on a name that exists, so the good picture goes first.
                    fs::remove(p / Tile);
                    ::mkfifo((p / Tile).c_str(), 0600);
                },
                ".png: a FIFO (named pipe), not a file"},
        Hostile{"AFolderAtAPictureName",
                [](const fs::path& p) {
                    fs::remove(p / Tile);
                    fs::create_directories(p / Tile);
                },
                ".png: a folder, not a file"},
        Hostile{"DevZeroAtAPictureName",
                [](const fs::path& p) {
                    fs::remove(p / Tile);
                    // Reading /dev/zero never reaches an end, so it has to be refused by its type
                    // and not by its contents.
                    fs::create_symlink("/dev/zero", p / Tile);
                },
                ".png: a device, not a file"},
        Hostile{"AMissingPicture", [](const fs::path& p) { fs::remove(p / Tile); },
                ".png: no such file"},
        Hostile{"AFifoAsThePalette",
                [](const fs::path& p) {
                    fs::remove(p / "palette.gpl");
                    ::mkfifo((p / "palette.gpl").c_str(), 0600);
                },
                "palette.gpl: a FIFO (named pipe), not a file"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PackHostileOutput, AnOutputThatIsOneOfItsPicturesIsRefused) {
    const fs::path work = Scratch("pack-over-input");
    const fs::path pictures = Unpacked("pack-over-input-source", BuiltFile());
    fs::rename(pictures, work / "pictures");
    // The whole input folder is recorded, so damage to any other picture would show as well as
    // damage to the one named as output.
    const auto before = of::Entries(work / "pictures");
    const Ran ran = RunKuvodat(work, "pack pictures pictures/" + Tile);
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_NE(ran.err.find(Tile + ": the same file as the input pictures/" + Tile),
              std::string::npos)
        << ran.err;
    of::ExpectUnchanged(before, work / "pictures", "output over an input");
}

TEST(PackHostileOutput, AFullDiskLeavesTheOldFile) {
    const fs::path work = Scratch("pack-full");
    const fs::path pictures = Unpacked("pack-full-source", BuiltFile());
    fs::rename(pictures, work / "pictures");
    of::SmallDisk disk(work / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // The old file is tiny and leaves the disk nearly empty; it is the new one that does not fit.
    of::WriteAll(disk.Folder() / "KUVO.DAT", "the old graphics");
    const auto before = of::Entries(disk.Folder());
    const Ran ran = RunKuvodat(work, "pack pictures disk/KUVO.DAT");  // 181 KB into 64 KB
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_NE(ran.err.find("disk/KUVO.DAT: cannot write: No space left on device"),
              std::string::npos)
        << ran.err;
    // A partly written temporary file left on the disk would be a difference as well.
    of::ExpectUnchanged(before, disk.Folder(), "full disk");
}

}  // namespace
