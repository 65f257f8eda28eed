// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Captures.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/Png.h"
#include "common/Utf8Path.h"
#include "platform/DisplayAdapter.h"
#include "platform/VgaDac.h"

namespace platform {
namespace {

// Saves screenshots and sound recordings under names that are reserved first and filled
// afterwards. Claim creates an empty numbered file, and its path is what SaveScreenshot or
// WavFile::Open then takes. A recording runs Open, Append, Close: the header goes out with its two
// size fields zero, the samples follow, and Close fills in the sizes and commits the file. The
// count in samples_ links these steps, since the room left and both sizes come from it. When Open
// or the commit fails, the claimed name is removed.
constexpr int MaxNumber = 9999;

#ifdef _WIN32
// The folder's name may be in any script: the wide calls.
bool MakeFolders(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(utf8::ToPath(folder), error);
    if (error) errno = error.value();
    // The last word is whether the folder exists now, so one that was already there counts as
    // success.
    return std::filesystem::is_directory(utf8::ToPath(folder), error);
}

int CreateNew(const std::string& path) {
    // _O_EXCL makes the test for an existing file and the creation one step, so two processes
    // cannot both get the name.
    return ::_wopen(utf8::ToPath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                    _S_IREAD | _S_IWRITE);
}
#else
// mkdir -p.
bool MakeFolders(const std::string& folder) {
    // Starting at 1 skips a leading slash, which would give an empty name: "/a/b" makes "/a", then
    // "/a/b".
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what a plain file of that name gives, so the result still has to be checked
    // for being a folder.
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int CreateNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}
#endif

// The empty file that claimed a capture's name, when the capture could not be written.
void RemoveClaimed(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(utf8::ToPath(path), ignored);
}

// Stores the low byte first: 44,100 in four bytes becomes 44 AC 00 00 in hexadecimal.
void PutLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::string CaptureFolder::Claim(std::string_view extension, std::string& error) const {
    if (!MakeFolders(folder_)) {
        error = "cannot make " + folder_ + ": " + std::strerror(errno);
        return {};
    }
    for (int n = 1; n <= MaxNumber; ++n) {
        std::array<char, 16> number{};
        std::snprintf(number.data(), number.size(), "%04d", n);
        const std::string path =
            folder_ + utf8::Separator + "kuvo-" + number.data() + "." + std::string(extension);
        // Only the name is wanted here. The descriptor is closed at once and the empty file stays
        // behind as the reservation.
        const int fd = CreateNew(path);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth trying the next number for; a missing permission, say, would
        // fail for the others as well.
        if (errno != EEXIST) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return {};
        }
    }
    error = folder_ + " already holds " + std::to_string(MaxNumber) + " captures of this kind";
    return {};
}

std::string SaveScreenshot(const std::string& path, const DisplayAdapter& display,
                           const VgaDac& dac) {
    png::IndexedPicture picture;
    picture.width = 640;
    picture.height = 480;
    // One byte a pixel, row after row without padding; the display memory must hold at least these
    // 307,200 bytes.
    const auto memory = display.Memory().first(640 * 480);
    picture.pixels.assign(memory.begin(), memory.end());
    picture.palette.resize(256);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            picture.palette[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
                png::Expand6To8(dac.Component(static_cast<std::uint8_t>(i), c));
        }
    }
    return png::Write(path, picture);
}

WavFile::~WavFile() {
    // An unfinished recording is still completed here, but its error is lost; call Close directly
    // to learn of it.
    if (file_.IsOpen()) Close();
}

std::string WavFile::Open(const std::string& path, int rateHz) {
    if (std::string error = file_.Open(path); !error.empty()) {
        RemoveClaimed(path);
        return error;
    }
    path_ = path;
    samples_ = 0;
    std::array<std::uint8_t, HeaderBytes> header{};
    std::memcpy(header.data(), "RIFF", 4);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    PutLittle(header.data() + 16, 16, 4);  // fmt chunk size
    PutLittle(header.data() + 20, 1, 2);   // PCM
    PutLittle(header.data() + 22, 1, 2);   // mono
    PutLittle(header.data() + 24, static_cast<std::uint32_t>(rateHz), 4);
    // Bytes a second: two for each mono sample, so 49,716 Hz gives 99,432.
    PutLittle(header.data() + 28, static_cast<std::uint32_t>(rateHz) * 2, 4);
    PutLittle(header.data() + 32, 2, 2);   // bytes a frame
    PutLittle(header.data() + 34, 16, 2);  // bits a sample
    std::memcpy(header.data() + 36, "data", 4);
    file_.Write(header);
    return {};
}

void WavFile::Append(std::span<const std::int16_t> samples) {
    if (!file_.IsOpen() || samples.empty()) return;
    // A RIFF file ends at 4 GB; a capture that long stops growing there.
    const std::uint64_t room = (std::numeric_limits<std::uint32_t>::max() - HeaderBytes) / 2;
    // The room is 2,147,483,625 samples. Since samples_ never passes it, the subtraction cannot
    // wrap, and the sizes Close writes fit in 32 bits. Samples beyond it are dropped without an
    // error.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), room - samples_));
    std::array<std::uint8_t, 4096> bytes{};
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(count - done, bytes.size() / 2);
        for (std::size_t i = 0; i < n; ++i) {
            PutLittle(bytes.data() + 2 * i, static_cast<std::uint16_t>(samples[done + i]), 2);
        }
        file_.Write(std::span<const std::uint8_t>(bytes.data(), 2 * n));
        done += n;
    }
    samples_ += count;
}

std::string WavFile::Close() {
    if (!file_.IsOpen()) return {};
    const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
    std::array<std::uint8_t, 4> field{};
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 more than the data: 1,000
    // samples give 2,000 and 2,036.
    PutLittle(field.data(), dataBytes + 36, 4);
    file_.WriteAt(4, field);
    PutLittle(field.data(), dataBytes, 4);
    file_.WriteAt(40, field);
    std::string error = file_.Commit();
    if (!error.empty()) RemoveClaimed(path_);  // the empty file that claimed the name
    return error;
}

std::uint64_t FileBytes(const std::string& path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(utf8::ToPath(path), error);
    // 0 can therefore also mean a file that is really empty.
    return error ? 0 : static_cast<std::uint64_t>(bytes);
}

}  // namespace platform
