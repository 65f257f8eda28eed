// SPDX-License-Identifier: GPL-2.0-or-later
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // fopencookie
#endif
#include "platform/DataFiles.h"

#include "common/Utf8Path.h"
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/ErrorLog.h"

namespace platform {
namespace {

// Finds data files by name in the configured folders and opens them, as a FILE or as an input
// stream on top of one. FindDataFile picks the path and OpenForReading opens it; outside Windows
// the FILE runs on callbacks that record in Fault when a read fails or meets the end. Fault is
// shared by all files and keeps the latest message until ClearDataFileFault, so clear it before a
// run whose faults matter. FaultLock guards it, but Folders has no lock: SetDataFolders must not
// run while another thread searches.
std::vector<std::string> Folders{""};
std::mutex FaultLock;
std::optional<std::string> Fault;

// Only tracked reads (not on Windows) find faults.
[[maybe_unused]] void SetFault(std::string text) {
    std::lock_guard lock(FaultLock);
    Fault = std::move(text);
}

// Folds only A to Z, whatever the locale. Other bytes, such as those of accented letters in UTF-8,
// must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

#ifdef _WIN32
// Windows takes either slash; names are UTF-8 and reach the system through the wide calls.
bool IsPath(std::string_view name) {
    return name.find_first_of("/\\") != std::string_view::npos;
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(utf8::ToPath(path), error);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // An error ends the walk and the names found so far are returned, so an unreadable folder
    // looks like an empty one.
    for (std::filesystem::directory_iterator it(utf8::ToPath(folder.empty() ? "." : folder), error),
         end;
         !error && it != end; it.increment(error)) {
        names.push_back(utf8::FromPath(it->path().filename()));
    }
    return names;
}

std::string Shown(const std::string& folder) {
    std::error_code error;
    const auto absolute =
        std::filesystem::absolute(utf8::ToPath(folder.empty() ? "." : folder), error);
    if (error) return folder.empty() ? "." : folder;
    return utf8::FromPath(absolute.lexically_normal());
}

// The C library here has no streams of the program's own, so reads are not tracked: a short
// file is told by the loader's own words only.
std::FILE* OpenForReading(const std::string& path) {
    std::FILE* file = utf8::Open(path, "rb");
    if (file == nullptr) {
        // Taken before the message is built, because the calls that build it may change errno.
        const int error = errno;
        ReportError("cannot read " + path + ": " + std::strerror(error));
    }
    return file;
}
#else
bool IsPath(std::string_view name) {
    return name.find('/') != std::string_view::npos;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    // A folder that cannot be opened counts as empty, so the search goes on to the next one.
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// A folder as the player should read it: absolute.
std::string Shown(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/') return folder;
    std::string here(4096, '\0');
    if (::getcwd(here.data(), here.size()) == nullptr) return folder.empty() ? "." : folder;
    // getcwd ends the path with a zero byte inside the 4,096; without this cut the padding would
    // end up in the message.
    here.resize(std::strlen(here.c_str()));
    if (folder.empty() || folder == ".") return here;
    return here + "/" + folder;
}

// A data file open for reading through stdio, which counts where each read starts and how
// much it asks, so that a short read can be told in bytes.
struct TrackedFile {
    int fd = -1;
    std::string name;
    // Taken once at opening and used only for the wording of a fault.
    std::uint64_t size = 0;
    // Offset in the file where the next read starts; reads and seeks both keep it in step with the
    // descriptor.
    std::uint64_t position = 0;
};

// Keeps reading until the buffer is full or the file ends, so that a short count here means the
// end of the file and not merely a partial read from the system.
ssize_t TrackedRead(void* cookie, char* into, size_t count) {
    auto& file = *static_cast<TrackedFile*>(cookie);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(file.fd, into + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetFault(file.name + ": " + std::strerror(errno));
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Reads reach here a buffer at a time, so the size a loader asked for is not known; a
    // read that ran into the end tells that the file needed more than it holds. Only a run
    // that then stops with a read error reports it.
    if (got < count) {
        // One byte past the end is the least the file lacked. With 180,255 bytes and a read
        // starting at 180,224, got is 31 and the message asks for 180,224 + 31 + 1 = 180,256.
        SetFault(file.size == 0
                     ? file.name + " is empty"
                     : file.name + " is " + WithThousands(file.size) +
                           " bytes; it needs at least " + WithThousands(file.position + got + 1));
    }
    file.position += got;
    return static_cast<ssize_t>(got);
}

// glibc passes the offset as off64_t, musl (the web build's C library) as off_t.
template <typename Offset>
int TrackedSeek(void* cookie, Offset* offset, int whence) {
    auto& file = *static_cast<TrackedFile*>(cookie);
    const off_t to = ::lseek(file.fd, static_cast<off_t>(*offset), whence);
    // A failed seek leaves the position as it was, matching the descriptor, which has not moved
    // either.
    if (to < 0) return -1;
    file.position = static_cast<std::uint64_t>(to);
    *offset = to;
    return 0;
}

// Ends the life of the TrackedFile made in OpenForReading; std::fclose on the stream leads here,
// so the cookie is gone after that.
int TrackedClose(void* cookie) {
    auto* file = static_cast<TrackedFile*>(cookie);
    const int result = ::close(file->fd);
    delete file;
    return result;
}

std::FILE* OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        // Both ReportError and close may change errno, so it is kept first. The descriptor is open
        // here when only fstat failed.
        const int error = errno;
        ReportError("cannot read " + path + ": " + std::strerror(error));
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    auto* tracked = new TrackedFile{fd, path, static_cast<std::uint64_t>(info.st_size), 0};
    cookie_io_functions_t io{};
    io.read = TrackedRead;
    // The member's type selects the Offset that the template is built with, so the same line fits
    // either C library.
    io.seek = &TrackedSeek;
    io.close = TrackedClose;
    std::FILE* file = ::fopencookie(tracked, "rb", io);
    if (file == nullptr) {
        // Without a stream nothing else would close the descriptor or free the record; once
        // fopencookie succeeds, both belong to the stream.
        TrackedClose(tracked);
        return nullptr;
    }
    return file;
}
#endif

std::string InFolder(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    // Adds a separator only when the folder does not end in one: "data" and "data/" lead to the
    // same file.
    return folder + (IsPath(folder.substr(folder.size() - 1)) ? "" : utf8::Separator) +
           std::string(name);
}

}  // namespace

void SetDataFolders(std::vector<std::string> folders) {
    Folders = std::move(folders);
}

const std::vector<std::string>& DataFolders() {
    return Folders;
}

std::optional<std::string> FindDataFile(std::string_view name) {
    // A name with a folder in it is a path the caller chose: that file or none.
    if (IsPath(name)) {
        if (std::string path(name); IsRegularFile(path)) return path;
        return std::nullopt;
    }
    // Each folder is finished before the next, so another spelling in an earlier folder wins over
    // the exact one in a later folder.
    for (const std::string& folder : Folders) {
        if (std::string exact = InFolder(folder, name); IsRegularFile(exact)) return exact;
        // Of several spellings, the same one every time.
        std::optional<std::string> best;
        for (const std::string& entryName : FolderEntries(folder)) {
            // Directory order is arbitrary, so the lowest name in byte order is kept: KUVO.DAT
            // goes before Kuvo.dat. Names that cannot win are passed over before the file system
            // is asked about them.
            if (!SameLetters(entryName, name) || (best && entryName >= *best)) continue;
            if (IsRegularFile(InFolder(folder, entryName))) best = entryName;
        }
        if (best) return InFolder(folder, *best);
    }
    return std::nullopt;
}

std::FILE* OpenDataFile(std::string_view name) {
    const std::optional<std::string> path = FindDataFile(name);
    // A path was never looked for in the folders, so the message does not list them.
    if (!path && IsPath(name)) {
        ReportError("cannot find " + std::string(name));
        return nullptr;
    }
    if (!path) {
        std::string looked;
        std::vector<std::string> shown;
        for (const std::string& folder : Folders) {
            std::string s = Shown(folder);
            // Compared as shown, so "" and ".", both the current folder, are listed once.
            if (std::find(shown.begin(), shown.end(), s) != shown.end()) continue;
            looked += (looked.empty() ? "" : ", ") + s;
            shown.push_back(std::move(s));
        }
        ReportError("cannot find " + std::string(name) + "; looked in: " + looked);
        return nullptr;
    }
    return OpenForReading(*path);
}

// Owns the FILE and holds at most one byte of its own, leaving the real buffering to stdio. The
// FILE can thus be one byte ahead of the stream, which xsgetn and seekoff have to allow for.
class DataFileStream::Buffer final : public std::streambuf {
  public:
    explicit Buffer(std::FILE* file) : file_(file) {}
    ~Buffer() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    bool Open() const { return file_ != nullptr; }

  protected:
    int_type underflow() override {
        // A byte not yet taken is given again; reading another here would lose it.
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (file_ == nullptr || std::fread(&byte_, 1, 1, file_) != 1) return traits_type::eof();
        setg(&byte_, &byte_, &byte_ + 1);
        return traits_type::to_int_type(byte_);
    }

    std::streamsize xsgetn(char* into, std::streamsize count) override {
        std::streamsize got = 0;
        // The byte already fetched by a peek comes first, then the rest straight from the FILE;
        // otherwise the block would start one byte late.
        if (gptr() < egptr() && count > 0) {
            *into = *gptr();
            gbump(1);
            got = 1;
        }
        if (got < count && file_ != nullptr) {
            got += static_cast<std::streamsize>(
                std::fread(into + got, 1, static_cast<std::size_t>(count - got), file_));
        }
        return got;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                     std::ios_base::openmode) override {
        // A relative seek counts from the stream's place, not the FILE's. With byte 10 peeked the
        // FILE stands at 11, so +5 becomes +4 and lands on 15.
        if (dir == std::ios_base::cur) offset -= egptr() - gptr();
        // The held byte belongs to the old place and must not be read after the move.
        setg(nullptr, nullptr, nullptr);
        if (file_ == nullptr) return pos_type(-1);
        const int whence = dir == std::ios_base::beg   ? SEEK_SET
                           : dir == std::ios_base::cur ? SEEK_CUR
                                                       : SEEK_END;
#ifdef _WIN32
        if (::_fseeki64(file_, offset, whence) != 0) return pos_type(-1);
        return pos_type(::_ftelli64(file_));
#else
        if (::fseeko(file_, static_cast<off_t>(offset), whence) != 0) return pos_type(-1);
        return pos_type(::ftello(file_));
#endif
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

  private:
    std::FILE* file_ = nullptr;
    char byte_ = 0;
};

DataFileStream::DataFileStream(std::string_view name)
    : std::istream(nullptr), buffer_(std::make_unique<Buffer>(OpenDataFile(name))) {
    // The base class is built before buffer_ exists, so it starts without a buffer. Setting one
    // clears the stream's state, which is why the failure is marked only afterwards.
    rdbuf(buffer_.get());
    if (!buffer_->Open()) setstate(std::ios_base::failbit);
}

// Defined here because destroying buffer_ needs the complete Buffer type.
DataFileStream::~DataFileStream() = default;

std::optional<std::string> DataFileFault() {
    std::lock_guard lock(FaultLock);
    // Returns a copy made under the lock, so a later fault cannot change what the caller holds.
    return Fault;
}

void ClearDataFileFault() {
    std::lock_guard lock(FaultLock);
    Fault.reset();
}

std::string WithThousands(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right so that earlier commas do not shift the places still to come: 1234567
    // gets one at 4, then at 1. The index is signed because it starts at or below zero for three
    // digits or fewer.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

}  // namespace platform
