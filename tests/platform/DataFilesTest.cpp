// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DataFiles.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder tree under the test's scratch folder; the search list is put back after.
class DataFolders : public ::testing::Test {
  protected:
    // The tree is deleted before it is made, so files left by a run that broke off cannot be found
    // by a search. The search list and the fault outlive a single test: the list is saved here
    // before a test replaces it, and an earlier fault is cleared.
    void SetUp() override {
        root_ = fs::current_path() / "datafiles";
        fs::remove_all(root_);
        fs::create_directories(root_);
        saved_ = platform::DataFolders();
        platform::ClearDataFileFault();
    }
    void TearDown() override {
        platform::SetDataFolders(saved_);
        fs::remove_all(root_);
    }

    // The path comes back without a closing slash; tests add "/name" themselves, and the expected
    // results are built the same way.
    std::string Folder(const std::string& name) {
        fs::create_directories(root_ / name);
        return (root_ / name).string();
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next line looks for it. A failed write is not reported here.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path root_;
    std::vector<std::string> saved_;
};

TEST_F(DataFolders, FindsTheFirstFolderThatHoldsTheFile) {
    const std::string a = Folder("a");
    const std::string b = Folder("b");
    const std::string c = Folder("c");
    Write(b + "/KUVO.DAT", "b");
    Write(c + "/KUVO.DAT", "c");
    // Folder a stays empty, so the search has to pass it; b and c both hold the name, and the
    // order of the list decides.
    platform::SetDataFolders({a, b, c});
    EXPECT_EQ(platform::FindDataFile("KUVO.DAT"), b + "/KUVO.DAT");
    EXPECT_EQ(platform::FindDataFile("GHAN10.FNT"), std::nullopt);
}

TEST_F(DataFolders, NamesMatchWhateverTheirCase) {
    const std::string a = Folder("a");
    Write(a + "/Kuvo.BGM", "");
    Write(a + "/ghan10.fnt", "");
    // This name and the next differ only in case, so the test needs a file system that keeps both.
    Write(a + "/ASCII.FNT", "");
    Write(a + "/Ascii.Fnt", "");
    platform::SetDataFolders({a});
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"KUVO.BGM", "Kuvo.BGM"},   {"kuvo.bgm", "Kuvo.BGM"}, {"GHan10.Fnt", "ghan10.fnt"},
        {"Ascii.Fnt", "Ascii.Fnt"},  // the exact spelling before another
        {"ascii.fnt", "ASCII.FNT"},  // else the same one every time
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FindDataFile(c.asked), a + "/" + c.found) << c.asked;
    }
    EXPECT_EQ(platform::FindDataFile("KUVO.BG"), std::nullopt) << "only the whole name";
}

TEST_F(DataFolders, EveryLetterFoldsAndTheCharactersBesideThemDoNot) {
    const std::string a = Folder("a");
    Write(a + "/abcdefghijklmnopqrstuvwxyz.dat", "");
    Write(a + "/ABCDEFGHIJKLMNOPQRSTUVWXYZ.BIN", "");
    // One case bit away from '@' and '[' (and '^', '_' below 'a'), but not letters.
    Write(a + "/`{~\x7F.txt", "");
    platform::SetDataFolders({a});
    EXPECT_EQ(platform::FindDataFile("ABCDEFGHIJKLMNOPQRSTUVWXYZ.DAT"),
              a + "/abcdefghijklmnopqrstuvwxyz.dat");
    EXPECT_EQ(platform::FindDataFile("abcdefghijklmnopqrstuvwxyz.bin"),
              a + "/ABCDEFGHIJKLMNOPQRSTUVWXYZ.BIN");
    EXPECT_EQ(platform::FindDataFile("`{~\x7F.TXT"), a + "/`{~\x7F.txt");
    // Each of these characters differs from its partner in the file's name by 0x20 alone, as '@'
    // (0x40) from '`' (0x60). Setting that bit on every character would wrongly match.
    EXPECT_EQ(platform::FindDataFile("@[^_.txt"), std::nullopt);
    // Only the last pair differs here, '_' (0x5F) against 0x7F, so a fold reaching too far at that
    // end alone is still caught.
    EXPECT_EQ(platform::FindDataFile("`{~_.txt"), std::nullopt);
}

TEST_F(DataFolders, ADirectoryIsNoDataFile) {
    const std::string a = Folder("a");
    const std::string b = Folder("b");
    // One directory has the exact spelling and one another case, so neither kind of match may
    // accept a directory.
    fs::create_directories(a + "/Ascii.Fnt");
    fs::create_directories(a + "/ASCII.FNT");
    platform::SetDataFolders({a});
    EXPECT_EQ(platform::FindDataFile("Ascii.Fnt"), std::nullopt);
    EXPECT_EQ(platform::OpenDataFile("Ascii.Fnt"), nullptr);
    Write(b + "/ascii.fnt", "");
    platform::SetDataFolders({a, b});
    EXPECT_EQ(platform::FindDataFile("Ascii.Fnt"), b + "/ascii.fnt") << "the search goes on";
}

TEST_F(DataFolders, TheCurrentFolderByDefaultAndANameWithAFolderAsItStands) {
    platform::SetDataFolders({""});
    Write("Here.DAT", "x");
    EXPECT_EQ(platform::FindDataFile("HERE.DAT"), "Here.DAT");
    // This file lies in the current folder, outside the tree that TearDown deletes, so it must go
    // here.
    fs::remove("Here.DAT");
    const std::string a = Folder("a");
    Write(a + "/Song.BGM", "");
    // The listed folder is empty, so the next match can come only from the path in the name. Such
    // a path gets no case folding either.
    platform::SetDataFolders({Folder("elsewhere")});
    EXPECT_EQ(platform::FindDataFile(a + "/Song.BGM"), a + "/Song.BGM");
    EXPECT_EQ(platform::FindDataFile(a + "/SONG.BGM"), std::nullopt);
}

TEST_F(DataFolders, AReadThatRunsIntoTheEndIsTheFault) {
    const std::string a = Folder("a");
    platform::SetDataFolders({a});
    const struct {
        std::size_t size;
        const char* fault;
    } cases[] = {
        {1000, "/KUVO.DAT is 1,000 bytes; it needs at least 1,001"},
        {0, "/KUVO.DAT is empty"},
    };
    for (const auto& c : cases) {
        Write(a + "/KUVO.DAT", std::string(c.size, 'k'));
        // Clearing in each round ties the text checked below to this file and not to the one
        // before.
        platform::ClearDataFileFault();
        std::FILE* file = platform::OpenDataFile("kuvo.dat");
        ASSERT_NE(file, nullptr);
        std::vector<char> into(2000);
        EXPECT_EQ(std::fread(into.data(), 1, 600, file), std::min<std::size_t>(600, c.size));
        // With 1,000 bytes the first read takes 600 and this one gets 400 of its 600. The fault
        // then asks for one byte more than the size, 1,001, not the 1,200 the reads add up to.
        EXPECT_EQ(std::fread(into.data(), 1, 600, file), c.size > 600 ? c.size - 600 : 0);
        EXPECT_EQ(platform::DataFileFault(), a + c.fault);
        EXPECT_EQ(std::fseek(file, 0, SEEK_END), 0);
        EXPECT_EQ(std::ftell(file), static_cast<long>(c.size));
        EXPECT_EQ(std::fclose(file), 0);
    }
}

TEST_F(DataFolders, TheStreamReadsSeeksAndFails) {
    const std::string a = Folder("a");
    Write(a + "/Kuvo.BGM", "0123456789");
    platform::SetDataFolders({a});
    platform::DataFileStream missing("None.BGM");
    EXPECT_FALSE(missing);

    platform::DataFileStream song("KUVO.BGM");
    ASSERT_TRUE(song);
    song.seekg(0, std::ios::end);
    EXPECT_EQ(song.tellg(), 10);
    song.seekg(0, std::ios::beg);
    char bytes[4] = {};
    EXPECT_EQ(song.get(), '0');
    song.read(bytes, 3);
    EXPECT_EQ(std::string(bytes, 3), "123");
    EXPECT_EQ(song.tellg(), 4);
    song.read(bytes, 4);
    EXPECT_EQ(std::string(bytes, 4), "4567");
    // Eight of the ten bytes are gone, so two arrive and the stream goes into its failed state; a
    // further read would need clear() first.
    song.read(bytes, 4);
    EXPECT_EQ(song.gcount(), 2);
}

TEST(WithThousands, GroupsOfThree) {
    const struct {
        std::uint64_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {180255, "180,255"}, {1234567, "1,234,567"}};
    for (const auto& c : cases) EXPECT_EQ(platform::WithThousands(c.value), c.text);
}

}  // namespace
