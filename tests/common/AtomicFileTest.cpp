// SPDX-License-Identifier: GPL-2.0-or-later
// The one file writer: a new file or the whole new version of one, never half of it; on every
// failure the old file as it was, no temporary file left, and the reason said; no link followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "tests/support/OutputFolder.h"

namespace {

using namespace outputfolder;

// Deletes whatever an earlier run left under this name before creating the folder, so the entry
// counts in the tests start from zero. The path is made absolute from the current directory. Since
// each call wipes its folder, two tests must not share a name.
fs::path Fresh(const std::string& name) {
    const fs::path folder = fs::absolute(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Uses lstat, so a link reports its own mode and not its target's. The mask 07777 drops the file
// type bits and keeps the permission, set-id and sticky bits. If lstat fails, the zeroed struct
// gives 0, which matches none of the expected modes.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(AtomicFile, WritesTheWholeFileAndLeavesNothingElse) {
    const fs::path folder = Fresh("whole");
    // The umask belongs to the whole process, so it is pinned for this write and then put back.
    // With 022 a new file gets 0666 & ~022 = 0644, whatever the shell had set. The check in
    // between is an EXPECT, which carries on after a failure, so the old mask is still restored.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(files::WriteWholeFile((folder / "out.bin").string(), "new bytes"), "");
    ::umask(mask);
    EXPECT_EQ(ReadAll(folder / "out.bin"), "new bytes");
    EXPECT_EQ(ModeOf(folder / "out.bin"), 0644u) << "0666 less the umask, as any new file";
    EXPECT_EQ(Entries(folder).size(), 1u);
}

TEST(AtomicFile, ReplacingAFileKeepsItsPermissions) {
    const fs::path folder = Fresh("private");
    // The file gets mode 0600 before the write because a new file under the common umask 022 would
    // come out as 0644; only a mode carried over from the old file passes the check below.
    WriteAll(folder / "secret", "old");
    ::chmod((folder / "secret").c_str(), 0600);
    EXPECT_EQ(files::WriteWholeFile((folder / "secret").string(), "new"), "");
    EXPECT_EQ(ReadAll(folder / "secret"), "new");
    EXPECT_EQ(ModeOf(folder / "secret"), 0600u);
}

// Links planted where a careless writer would follow them: at the target itself, and at the
// names of temporary files that can be predicted (the tools' old ones among them).
TEST(AtomicFile, FollowsNoPlantedLink) {
    const fs::path folder = Fresh("planted");
    const fs::path victim = folder / "victim";
    WriteAll(victim, "must stay");
    // The first name holds this process's own id, because the writer runs inside the test process
    // and would build the same name from getpid.
    for (const std::string& name :
         {"out.DAT.kuvodat-" + std::to_string(::getpid()) + ".tmp", std::string("out.DAT.part"),
          std::string("out.DAT.tmp"), std::string(".out.DAT.tmp")})
        fs::create_symlink(victim, folder / name);
    fs::create_symlink(victim, folder / "out.DAT");
    const auto before = Entries(folder);

    EXPECT_EQ(files::WriteWholeFile((folder / "out.DAT").string(), "data"), "");
    EXPECT_EQ(ReadAll(victim), "must stay");
    EXPECT_FALSE(fs::is_symlink(folder / "out.DAT")) << "the link is replaced, not written through";
    EXPECT_EQ(ReadAll(folder / "out.DAT"), "data");
    // Only the target's entry is taken from the state after the write. The victim and the four
    // other links must still match the snapshot made before it.
    auto expected = before;
    expected["out.DAT"] = Entries(folder)["out.DAT"];
    ExpectUnchanged(expected, folder, "planted links");
}

// Each way a write can fail, with the reason it names; the old file stays byte for byte.
TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    const fs::path folder = Fresh("failing");
    WriteAll(folder / "old.txt", "old contents");
    fs::create_directories(folder / "a-folder");
    // The first two reasons are the system's texts for ENOENT and EISDIR; the third is no system
    // error text, so it has to come from the writer itself.
    const struct {
        const char* what;
        fs::path target;
        const char* says;
    } cases[] = {
        {"no such folder", folder / "missing" / "out.txt", "No such file or directory"},
        {"the target is a folder", folder / "a-folder", "Is a directory"},
        {"a name ending in a slash", folder.string() + "/", "not a file name"},
    };
    for (const auto& c : cases) {
        const auto before = Entries(folder);
        const std::string error = files::WriteWholeFile(c.target.string(), "new");
        // The message must name the target as well as the reason, so that a user can tell which
        // file failed.
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        ExpectUnchanged(before, folder, c.what);
    }
}

TEST(AtomicFile, AStreamIsPatchedBeforeItIsPutInPlace) {
    const fs::path folder = Fresh("stream");
    WriteAll(folder / "capture.wav", "the old capture");
    files::AtomicFile file;
    ASSERT_EQ(file.Open((folder / "capture.wav").string()), "");
    file.Write("HEAD....body");
    // Overwrites bytes 4 to 7, the four dots. The "!" written next must land at the end, at offset
    // 12, giving 13 bytes; had the patch moved the append position, it would overwrite the "b" at
    // offset 8.
    file.WriteAt(4, std::vector<std::uint8_t>{'1', '2', '3', '4'});
    file.Write("!");
    EXPECT_EQ(ReadAll(folder / "capture.wav"), "the old capture") << "nothing in place before";
    EXPECT_EQ(file.Commit(), "");
    EXPECT_EQ(ReadAll(folder / "capture.wav"), "HEAD1234body!");
    EXPECT_EQ(Entries(folder).size(), 1u);
}

TEST(AtomicFile, AFileDroppedUncommittedLeavesNoTrace) {
    const fs::path folder = Fresh("dropped");
    WriteAll(folder / "out.bin", "old");
    const auto before = Entries(folder);
    {
        files::AtomicFile file;
        ASSERT_EQ(file.Open((folder / "out.bin").string()), "");
        file.Write("half of the new");
        // Two entries: the old out.bin and the temporary. The inner scope then destroys the
        // uncommitted file before the folder is compared.
        EXPECT_EQ(Entries(folder).size(), 2u) << "the temporary file is beside the target";
    }
    ExpectUnchanged(before, folder, "dropped");
}

// Every file of the set is written to its temporary before the first rename, so what can fail
// (a folder in the way, a file that cannot be made) leaves every old file.
TEST(AtomicFile, ASetIsWrittenWholeOrNotAtAll) {
    const fs::path folder = Fresh("set");
    WriteAll(folder / "Ascii.Fnt", "old ascii");
    WriteAll(folder / "GHan10.Fnt", "old hangul");
    // A folder under the third file's name makes the last Add fail after two have succeeded.
    fs::create_directories(folder / "FONTS-LICENSE");
    const auto before = Entries(folder);
    {
        files::FileSet set;
        EXPECT_EQ(set.Add((folder / "Ascii.Fnt").string(), "new ascii"), "");
        EXPECT_EQ(set.Add((folder / "GHan10.Fnt").string(), "new hangul"), "");
        EXPECT_NE(set.Add((folder / "FONTS-LICENSE").string(), "terms").find("Is a directory"),
                  std::string::npos);
        // The commit must fail too, so a caller that ignored the result of Add still cannot put
        // two files of three in place.
        EXPECT_NE(set.CommitAll(), "");
    }
    ExpectUnchanged(before, folder, "a set whose last file cannot be written");

    // With the obstacle gone the same three names go through. Three entries at the end mean that
    // no temporary stayed behind.
    fs::remove(folder / "FONTS-LICENSE");
    files::FileSet set;
    for (const char* name : {"Ascii.Fnt", "GHan10.Fnt", "FONTS-LICENSE"})
        EXPECT_EQ(set.Add((folder / name).string(), std::string("new ") + name), "");
    EXPECT_EQ(set.CommitAll(), "");
    EXPECT_EQ(ReadAll(folder / "GHan10.Fnt"), "new GHan10.Fnt");
    EXPECT_EQ(Entries(folder).size(), 3u);
}

// The same file is reached by its own path, by a hard link and by a symbolic link. Comparing path
// strings would catch only the first, and resolving links would still miss the hard one.
TEST(AtomicFile, AnOutputThatIsAnInputIsNamed) {
    const fs::path folder = Fresh("same");
    WriteAll(folder / "a.score", "score");
    fs::create_hard_link(folder / "a.score", folder / "hard.score");
    fs::create_symlink(folder / "a.score", folder / "soft.score");
    const std::string input = (folder / "a.score").string();
    for (const char* output : {"a.score", "hard.score", "soft.score"}) {
        const std::string error = files::OutputIsAnInput((folder / output).string(), {input});
        EXPECT_NE(error.find("the same file as the input " + input), std::string::npos) << error;
    }
    EXPECT_EQ(files::OutputIsAnInput((folder / "new.BGM").string(), {input}), "");
    EXPECT_EQ(files::OutputIsAnInput((folder / "new.BGM").string(), {""}), "");
}

TEST(AtomicFile, AFullDiskLeavesTheOldFile) {
    SmallDisk disk("full-disk");
    // The skip returns from the test, so nothing below runs without the mount.
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    WriteAll(disk.Folder() / "old.bin", std::string(4096, 'o'));
    disk.Fill(16 * 1024);
    // Taken after the fill, so anything the filling itself added to the folder counts as already
    // there.
    const auto before = Entries(disk.Folder());
    const std::string error =
        files::WriteWholeFile((disk.Folder() / "old.bin").string(), std::string(256 * 1024, 'n'));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    ExpectUnchanged(before, disk.Folder(), "full disk");
}

}  // namespace
