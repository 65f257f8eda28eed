// SPDX-License-Identifier: GPL-2.0-or-later
// For the tests that a refused or failed write leaves nothing behind: a folder's entries as they
// stand (a file's bytes and permissions, a link's target), compared after the tool ran, and a
// small file system that fills up.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace outputfolder {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every entry of a folder, not following links: "file 0644 <bytes>", "link -> target", "fifo".
inline std::map<std::string, std::string> Entries(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::string what;
        if (S_ISLNK(info.st_mode)) {
            what = "link -> " + fs::read_symlink(entry.path()).string();
        } else if (S_ISREG(info.st_mode)) {
            char mode[8] = {};
            std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
            what = std::string("file ") + mode + " " + ReadAll(entry.path());
        } else if (S_ISDIR(info.st_mode)) {
            what = "folder";
        } else {
            what = "other";
        }
        entries[entry.path().filename().string()] = what;
    }
    return entries;
}

// Fails the test for every entry that changed, came or went since `before`.
inline void ExpectUnchanged(const std::map<std::string, std::string>& before,
                            const fs::path& folder, const std::string& what) {
    const auto after = Entries(folder);
    for (const auto& [name, entry] : after) {
        const auto was = before.find(name);
        if (was == before.end()) {
            ADD_FAILURE() << what << ": left " << (folder / name);
        } else if (was->second != entry) {
            ADD_FAILURE() << what << ": changed " << (folder / name);
        }
    }
    for (const auto& [name, entry] : before)
        if (after.count(name) == 0) ADD_FAILURE() << what << ": removed " << (folder / name);
}

// A tmpfs of a few kilobytes at `folder`, for writes that meet a full disk. Mounting needs root:
// Mounted() is false elsewhere, and the test skips.
class SmallDisk {
  public:
    SmallDisk(const fs::path& folder, const char* size = "64k") : folder_(fs::absolute(folder)) {
        fs::create_directories(folder_);
        const std::string options = std::string("size=") + size;
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount(folder_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const fs::path& Folder() const { return folder_; }
    // Takes all but about `leftBytes` of the room with a file of its own.
    void Fill(std::size_t leftBytes) const {
        const fs::space_info space = fs::space(folder_);
        WriteAll(folder_ / "filler",
                 std::string(space.available > leftBytes ? space.available - leftBytes : 0, 'x'));
    }

  private:
    fs::path folder_;
    bool mounted_ = false;
};

}  // namespace outputfolder
