// SPDX-License-Identifier: GPL-2.0-or-later
// The one reader of a user's file: what is no regular file is named for what it is, without a
// byte read or a wait on a FIFO, and a file past its size is refused by its size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/InputFile.h"
#include "tests/support/OutputFolder.h"

namespace {

using namespace outputfolder;

TEST(InputFile, WhatIsNoFileIsNamedForWhatItIs) {
    const fs::path folder = fs::absolute("inputs");
    fs::remove_all(folder);
    fs::create_directories(folder / "a-folder");
    ::mkfifo((folder / "a-fifo").c_str(), 0600);
    WriteAll(folder / "big", std::string(2000, 'x'));
    WriteAll(folder / "fits", std::string(1000, 'x'));
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {(folder / "missing").string(), ": no such file"},
        {(folder / "a-folder").string(), ": a folder, not a file"},
        {(folder / "a-fifo").string(), ": a FIFO (named pipe), not a file"},
        {"/dev/zero", ": a device, not a file"},
        {"/dev/null", ": a device, not a file"},
        {(folder / "big").string(), ": 2,000 bytes; at most 1,000 are read"},
    };
    for (const auto& c : cases) {
        std::string text = "left from before";
        EXPECT_EQ(files::ReadInputFile(c.path, 1000, text), c.path + c.says);
        EXPECT_EQ(text, "") << c.path;
    }
    std::string text;
    EXPECT_EQ(files::ReadInputFile((folder / "fits").string(), 1000, text), "");
    EXPECT_EQ(text.size(), 1000u);
}

}  // namespace
