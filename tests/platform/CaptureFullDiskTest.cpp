// SPDX-License-Identifier: GPL-2.0-or-later
// The capture files on a full disk: the WAV capture, written as the sound comes, and the DRO
// capture, written at its end, each fail with the reason and leave no file behind, neither a
// half-written one nor the empty file that claimed the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Dro.h"
#include "platform/Captures.h"
#include "tests/support/OutputFolder.h"

namespace {

using namespace outputfolder;

TEST(CaptureFullDisk, AWavCaptureLeavesNoHalfFile) {
    SmallDisk disk("wav-disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const platform::CaptureFolder folder((disk.Folder() / "captures").string());
    std::string error;
    const std::string path = folder.Claim("wav", error);
    ASSERT_NE(path, "") << error;
    const auto before = Entries(disk.Folder() / "captures");  // the claim, empty
    platform::WavFile wav;
    ASSERT_EQ(wav.Open(path, 49716), "");
    const std::vector<std::int16_t> second(49716, 1000);
    for (int s = 0; s < 3; ++s) wav.Append(second);  // 300 KB into 64 KB
    error = wav.Close();
    EXPECT_NE(error.find(path + ": cannot write: No space left on device"), std::string::npos)
        << error;
    EXPECT_TRUE(Entries(disk.Folder() / "captures").empty()) << "left " << before.size();
}

TEST(CaptureFullDisk, ADroCaptureLeavesNoFile) {
    SmallDisk disk("dro-disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    disk.Fill(512);
    dro::Writer writer(49716);
    for (std::uint64_t i = 0; i < 20'000; ++i)
        writer.Add(i * 100, 0xA0, static_cast<std::uint8_t>(i));
    writer.End(2'000'000);
    const std::string path = (disk.Folder() / "kuvo-0001.dro").string();
    const auto before = Entries(disk.Folder());
    const std::string error = writer.Save(path);
    EXPECT_NE(error.find(path + ": cannot write: No space left on device"), std::string::npos)
        << error;
    ExpectUnchanged(before, disk.Folder(), "full disk");
}

}  // namespace
