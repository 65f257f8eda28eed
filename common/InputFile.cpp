// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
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

#ifdef _WIN32
// Reads a whole regular file into a byte vector or a string, with a thin layer of system calls for
// Windows and another for POSIX beneath one shared routine. Both ReadInputFile overloads go to
// ReadInto, which opens the path, asks the open handle what it is and how large, and then reads to
// the end under the caller's limit. Problems come back as text, and the caller's buffer is filled
// only after the last read has succeeded.
int OpenForReading(const std::string& path) {
    return _wopen(utf8::Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
// The cap of 1 GiB a call keeps the count within the int that is returned; ReadInto's loop fetches
// the rest.
int ReadSome(int handle, std::uint8_t* into, std::size_t count) {
    return _read(handle, into, static_cast<unsigned>(count > (1u << 30) ? (1u << 30) : count));
}
int CloseFile(int handle) {
    return _close(handle);
}
using Status = struct _stat64;
int StatusOf(int handle, Status& status) {
    return _fstat64(handle, &status);
}
#else
// Non-blocking, so that a FIFO opens at once (and is then refused) instead of waiting for a
// writer; no controlling terminal, whatever device it is.
int OpenForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int ReadSome(int handle, std::uint8_t* into, std::size_t count) {
    return static_cast<int>(::read(handle, into, count > (1u << 30) ? (1u << 30) : count));
}
int CloseFile(int handle) {
    return ::close(handle);
}
using Status = struct stat;
int StatusOf(int handle, Status& status) {
    return ::fstat(handle, &status);
}
#endif

// What a path that is no regular file is, in a user's words.
const char* KindOf(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
#ifndef _WIN32
    if (S_ISFIFO(mode)) return "a FIFO (named pipe), not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    if (S_ISBLK(mode)) return "a block device, not a file";
#endif
    if (S_ISCHR(mode)) return "a device, not a file";
    return "not a regular file";
}

// Owns one descriptor and closes it on every return from ReadInto. Copying is barred because two
// owners would close the same number twice.
class Handle {
  public:
    explicit Handle(int handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ >= 0) CloseFile(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int get() const { return handle_; }

  private:
    int handle_ = -1;
};

template <class Bytes>
std::string ReadInto(const std::string& path, std::size_t maxBytes, Bytes& bytes) {
    bytes.clear();
    Handle handle(OpenForReading(path));
    if (handle.get() < 0) {
        if (errno == ENOENT) return path + ": no such file";
        return path + ": " + std::strerror(errno);
    }
    Status status{};
    // The status is taken from the open handle, not the path, so the file that is checked is the
    // one that is read even if the path is replaced meanwhile.
    if (StatusOf(handle.get(), status) != 0) return path + ": " + std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return path + ": " + KindOf(status.st_mode);
    const auto tooLarge = [&](std::uint64_t size) {
        return path + ": " + WithThousands(size) + " bytes; at most " + WithThousands(maxBytes) +
               " are read";
    };
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        return tooLarge(static_cast<std::uint64_t>(status.st_size));
    // The size said may change while the file is read: read to its end, but never past the
    // limit (one byte more tells that the file grew beyond it).
    Bytes result;
    // The spare byte leaves room for the read that returns 0 at the end, so a file of unchanged
    // size needs no second allocation.
    result.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // A full buffer must grow before the next read: asking for 0 bytes would return 0 and look
        // like the end of the file. With a limit of 15 and a stated size of 10 the buffer goes
        // from 11 to 16 bytes, and filling all 16 means the file is too large.
        if (got == result.size()) {
            if (result.size() > maxBytes) return tooLarge(result.size());
            result.resize(std::min(result.size() * 2, maxBytes + 1));
        }
        const int n = ReadSome(handle.get(), reinterpret_cast<std::uint8_t*>(result.data()) + got,
                               result.size() - got);
        // A signal may interrupt a read before it delivers anything; the same read is then tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return path + ": " + std::strerror(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    result.resize(got);
    bytes = std::move(result);
    return {};
}

}  // namespace

std::string WithThousands(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right so that the positions still to come do not shift: 1234567 gets a comma
    // at 4, then at 1. The stop at 0 keeps 123 from becoming ",123".
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

std::string ReadInputFile(const std::string& path, std::size_t maxBytes,
                          std::vector<std::uint8_t>& bytes) {
    return ReadInto(path, maxBytes, bytes);
}

std::string ReadInputFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    return ReadInto(path, maxBytes, text);
}

}  // namespace files
