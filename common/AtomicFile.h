// SPDX-License-Identifier: GPL-2.0-or-later
// The one way the tools and the captures write a file: into a new temporary file beside the
// target, under a name nobody can guess, created so that it can never be a file that was already
// there or a symbolic link; flushed to the disk, then renamed over the target in one step. Until
// that rename the old target stays as it was, and a failure at any point removes the temporary
// file and says why. A reader of the folder sees the old file or the whole new one, never half.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// One output written as it comes (a capture), then committed. Dropping it uncommitted removes
// the temporary file and leaves the target untouched.
class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `path`. An empty string, or "PATH: reason".
    std::string Open(const std::string& path);
    // Append at the end. After a failure every call does nothing and Commit reports the first.
    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view text);
    // Writes over bytes already written, from `offset` on (a header whose sizes come last).
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Flushes to the disk and renames the temporary file over the target. An empty string, or
    // "PATH: reason" with the temporary file removed and the target as it was.
    std::string Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    bool IsOpen() const { return handle_ >= 0; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Path() const { return path_; }
    std::uint64_t Size() const { return size_; }

  private:
    friend class FileSet;
    // Everything Commit does before the rename.
    bool Finish();
    bool Rename();
    void Fail(const char* what, int code);

    int handle_ = -1;
    std::string path_;
    std::string temporary_;
    std::string error_;
    std::uint64_t size_ = 0;
    std::uint64_t end_ = 0;  // where Write appends
};

// Writes the whole of `bytes` to `path` through an AtomicFile.
std::string WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
std::string WriteWholeFile(const std::string& path, std::string_view text);

// Several outputs that belong together (a set of fonts and their licence): every one is written
// and flushed to its temporary file first, and only when all of them are complete are they
// renamed over their targets, in turn. A failure before that leaves every target as it was.
class FileSet {
  public:
    // Writes `bytes` to a new temporary file for `path`. An empty string, or "PATH: reason"
    // (and then CommitAll does nothing but remove the temporaries).
    std::string Add(const std::string& path, std::span<const std::uint8_t> bytes);
    std::string Add(const std::string& path, std::string_view text);
    // Renames every file over its target. An empty string, or what failed first.
    std::string CommitAll();

  private:
    std::vector<AtomicFile> files_;
    std::string error_;
};

// "OUTPUT: is also the input INPUT; ..." when `output` already exists as the same file (device
// and inode) as one of `inputs`, else an empty string: a tool must not replace what it reads.
std::string OutputIsAnInput(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace files
