// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#else
#include <unistd.h>
#endif

#include "common/Utf8Path.h"

namespace files {
namespace {

// How often a new random name is tried when one is taken: with 64 random bits, a second try
// already means someone is guessing.
constexpr int NameTries = 16;

// Two 32-bit draws are joined, the first shifted into the upper half, and printed zero-padded, so
// the suffix is always sixteen hex digits: a value of 0x2A gives 000000000000002a.
std::string RandomSuffix() {
    std::random_device random;
    const std::uint64_t bits = static_cast<std::uint64_t>(random()) << 32 ^ random();
    char text[17] = {};
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// "dir/.name.0123456789abcdef.tmp" for "dir/name": the same folder, so the rename stays within
// one file system; hidden, so a listing does not show it while it is being written.
std::string TemporaryFor(const std::string& path) {
    // After the loop, cut sits just past the last separator: 4 for "dir/name", 0 for a bare
    // "name", whose temporary then lands in the current folder.
    std::size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
    return path.substr(0, cut) + "." + path.substr(cut) + "." + RandomSuffix() + ".tmp";
}

#ifdef _WIN32

int CreateNew(const std::string& path) {
    const std::wstring wide = utf8::Wide(path);
    // Open reads errno after a failed CreateNew, so this path has to set it itself.
    if (wide.empty()) {
        errno = EINVAL;
        return -1;
    }
    // _O_EXCL makes a taken name fail with EEXIST, which Open's retry relies on. _O_BINARY stops
    // the runtime from turning each newline byte into CR LF.
    return _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}
int WriteSome(int handle, const std::uint8_t* bytes, std::size_t count) {
    // The count is capped at 1 GiB so that the number written fits the int result. A short write
    // is normal here; the callers loop until everything is out.
    const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
    return _write(handle, bytes, chunk);
}
// Writes at offset, then seeks back to end, because Write continues from the handle's current
// position.
int WriteSomeAt(int handle, const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                std::uint64_t end) {
    if (_lseeki64(handle, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    const int written = WriteSome(handle, bytes, count);
    // The second seek may change errno, which WriteAt examines when the write itself has failed.
    const int saved = errno;
    if (_lseeki64(handle, static_cast<__int64>(end), SEEK_SET) < 0) return -1;
    errno = saved;
    return written;
}
int FlushToDisk(int handle) {
    return _commit(handle);
}
int CloseFile(int handle) {
    return _close(handle);
}
void RemoveFile(const std::string& path) {
    _wunlink(utf8::Wide(path).c_str());
}
// MoveFileEx replaces the target in one step; WRITE_THROUGH returns only once it is on disk.
bool RenameOver(const std::string& from, const std::string& to, int& code) {
    if (MoveFileExW(utf8::Wide(from).c_str(), utf8::Wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Fail describes errors with strerror, so the Windows error is mapped to an errno value.
    code = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}
void KeepModeOf(int, const std::string&) {}
void FlushFolder(const std::string&) {}
#else
int CreateNew(const std::string& path) {
    // 0666 less the umask, as any new file gets.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}
int WriteSome(int handle, const std::uint8_t* bytes, std::size_t count) {
    return static_cast<int>(::write(handle, bytes, count > (1u << 30) ? (1u << 30) : count));
}
// pwrite leaves the file position alone, so the end that the Windows variant seeks back to is not
// needed.
int WriteSomeAt(int handle, const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                std::uint64_t) {
    return static_cast<int>(::pwrite(handle, bytes, count > (1u << 30) ? (1u << 30) : count,
                                     static_cast<off_t>(offset)));
}
int FlushToDisk(int handle) {
    return ::fsync(handle);
}
int CloseFile(int handle) {
    return ::close(handle);
}
void RemoveFile(const std::string& path) {
    ::unlink(path.c_str());
}
bool RenameOver(const std::string& from, const std::string& to, int& code) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    code = errno;
    return false;
}
// A file that replaces a private one stays private: the new file takes the old one's
// permissions, as writing over it in place would have kept them.
void KeepModeOf(int handle, const std::string& target) {
    struct stat old {};
    // lstat does not follow links, so only a regular file passes on its mode; with a link or
    // nothing at the target, the new file keeps the mode it was created with. Set-user and
    // set-group bits are dropped: 04755 becomes 0755.
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(handle, old.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
}
// The rename itself is only durable once the folder's entry is on the disk.
void FlushFolder(const std::string& path) {
    std::size_t cut = path.size();
    while (cut > 0 && path[cut - 1] != '/') --cut;
    const std::string folder = cut == 0 ? "." : path.substr(0, cut);
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);  // some file systems cannot; the file is in place all the same
    ::close(handle);
}
#endif

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

// The source is left with handle -1 and an empty temporary name, the two things Discard acts on,
// so its destructor neither closes nor deletes what now belongs to the new object. A plain string
// move would not guarantee the empty name.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      temporary_(std::exchange(other.temporary_, {})),
      error_(std::move(other.error_)),
      size_(other.size_),
      end_(other.end_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is given up first; otherwise its handle would leak and its
        // temporary would stay on disk.
        Discard();
        handle_ = std::exchange(other.handle_, -1);
        path_ = std::move(other.path_);
        temporary_ = std::exchange(other.temporary_, {});
        error_ = std::move(other.error_);
        size_ = other.size_;
        end_ = other.end_;
    }
    return *this;
}

// Keeps the first failure only, since later ones tend to follow from it. A set error_ also turns
// further writes into no-ops.
void AtomicFile::Fail(const char* what, int code) {
    if (error_.empty()) error_ = path_ + ": " + what + ": " + std::strerror(code);
}

// Returns an empty string on success and the message otherwise. The target itself is not touched,
// and an unfinished earlier file is discarded.
std::string AtomicFile::Open(const std::string& path) {
    Discard();
    path_ = path;
    error_.clear();
    size_ = end_ = 0;
    if (path.empty() || IsSeparator(path.back())) {
        error_ = path + ": not a file name";
        return error_;
    }
    // A folder in the way fails the rename only at the end: said now, before anything is
    // written (and before the other files of a set are put in place).
    std::error_code code;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(utf8::ToPath(path), code))) {
        Fail("cannot replace it", EISDIR);
        return error_;
    }
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const std::string name = TemporaryFor(path);
        handle_ = CreateNew(name);
        if (handle_ >= 0) {
            temporary_ = name;
            KeepModeOf(handle_, path);
            return {};
        }
        // Only a taken name is worth another draw; other errors would just come back.
        if (errno != EEXIST) break;
    }
    Fail("cannot create a file in its folder", errno);
    return error_;
}

// Errors are kept in error_ and reported by Finish or Commit, so callers may write repeatedly
// without checking. end_ advances with each piece, size_ only once the whole span is written.
void AtomicFile::Write(std::span<const std::uint8_t> bytes) {
    if (handle_ < 0 || !error_.empty()) return;
    for (std::size_t done = 0; done < bytes.size();) {
        const int n = WriteSome(handle_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes need not set errno, so it is reported as a full disk.
            Fail("cannot write", n < 0 ? errno : ENOSPC);
            return;
        }
        done += static_cast<std::size_t>(n);
        end_ += static_cast<std::uint64_t>(n);
    }
    size_ = end_;
}

void AtomicFile::Write(std::string_view text) {
    Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Neither end_ nor size_ moves, so a later Write carries on where the previous one stopped.
void AtomicFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (handle_ < 0 || !error_.empty()) return;
    for (std::size_t done = 0; done < bytes.size();) {
        const int n =
            WriteSomeAt(handle_, bytes.data() + done, bytes.size() - done, offset + done, end_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail("cannot write", n < 0 ? errno : ENOSPC);
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

bool AtomicFile::Finish() {
    if (handle_ < 0) {
        // With no temporary either, nothing was opened or it is already renamed or discarded. A
        // temporary without a handle means Finish has already run, and its result is returned
        // again.
        if (error_.empty() && temporary_.empty()) error_ = path_ + ": not open for writing";
        return error_.empty();
    }
    // A full disk or a failing device often shows only here, on the way to the disk.
    if (error_.empty() && FlushToDisk(handle_) != 0) Fail("cannot write", errno);
    // The handle is closed even after a failed flush, and reset first so that Discard cannot close
    // it twice.
    if (CloseFile(std::exchange(handle_, -1)) != 0) Fail("cannot write", errno);
    return error_.empty();
}

// Needs a successful Finish first. On failure temporary_ keeps its name, so Discard can still
// remove the file.
bool AtomicFile::Rename() {
    int code = 0;
    if (!RenameOver(temporary_, path_, code)) {
        Fail("cannot replace it", code);
        return false;
    }
    temporary_.clear();
    FlushFolder(path_);
    return true;
}

// Flushing and closing come before the rename, so the target's name never leads to half-written
// content. On failure the temporary is removed.
std::string AtomicFile::Commit() {
    if (!Finish() || !Rename()) {
        const std::string error = error_;
        Discard();
        error_ = error;
        return error_;
    }
    return {};
}

// Closes before removing, as Windows does not delete a file this process holds open. Repeated
// calls do nothing, and error_ is left alone.
void AtomicFile::Discard() {
    if (handle_ >= 0) CloseFile(std::exchange(handle_, -1));
    if (!temporary_.empty()) RemoveFile(std::exchange(temporary_, {}));
}

std::string WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    AtomicFile file;
    // Only Open is checked here; a failed Write surfaces through Commit.
    if (std::string error = file.Open(path); !error.empty()) return error;
    file.Write(bytes);
    return file.Commit();
}

std::string WriteWholeFile(const std::string& path, std::string_view text) {
    return WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Each file is written, flushed and closed but not renamed, so a full disk shows before the first
// target is replaced. The first error sticks: later calls return it and write nothing.
std::string FileSet::Add(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (!error_.empty()) return error_;
    AtomicFile file;
    error_ = file.Open(path);
    if (error_.empty()) {
        file.Write(bytes);
        if (!file.Finish()) error_ = file.error_;
    }
    files_.push_back(std::move(file));
    if (!error_.empty()) files_.clear();  // every temporary goes; no target was touched
    return error_;
}

std::string FileSet::Add(const std::string& path, std::string_view text) {
    return Add(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Renames in the order added and stops at the first failure. If the second of three fails, the
// first target has its new content and the other two keep their old.
std::string FileSet::CommitAll() {
    if (error_.empty()) {
        for (AtomicFile& file : files_) {
            if (!file.Rename()) {
                error_ = file.error_;
                break;
            }
        }
    }
    // Destroying the entries removes the temporaries not yet renamed; renamed ones have an empty
    // name and are left in place.
    files_.clear();
    return error_;
}

std::string OutputIsAnInput(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        std::error_code code;
        // Compares the files on disk, not the spelling, so "a" and "./a" or a link match. An
        // output that does not exist yet matches nothing.
        if (std::filesystem::equivalent(utf8::ToPath(output), utf8::ToPath(input), code) && !code) {
            return output + ": the same file as the input " + input +
                   ", which it would replace; name another output";
        }
    }
    return {};
}

}  // namespace files
