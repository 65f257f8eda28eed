// SPDX-License-Identifier: GPL-2.0-or-later
// The files the desktop host's capture keys write: numbered names in one folder that never
// replace a file, the screenshot as the DAC shows the picture, and a WAV file written as the
// sound arrives.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/AtomicFile.h"

namespace platform {

class DisplayAdapter;
class VgaDac;

class CaptureFolder {
  public:
    explicit CaptureFolder(std::string folder) : folder_(std::move(folder)) {}
    const std::string& Folder() const { return folder_; }

    // Makes the folder when needed and claims the lowest free kuvo-NNNN.<extension> by
    // creating it empty (so two captures can never take one name). Returns the path, or an
    // empty string with `error` set.
    std::string Claim(std::string_view extension, std::string& error) const;

  private:
    std::string folder_;
};

// The 640 x 480 picture at 1x as an indexed PNG with the DAC's 6-bit colours expanded to 8
// bits. An empty string on success, else what went wrong.
std::string SaveScreenshot(const std::string& path, const DisplayAdapter& display,
                           const VgaDac& dac);

// 16-bit mono PCM, written as it comes to a temporary file beside `path`; Close sets the
// header's sizes and only then puts the file in place. A capture that fails (a full disk)
// leaves nothing at `path`: neither a half file nor the empty one that claimed the name.
class WavFile {
  public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    std::string Open(const std::string& path, int rateHz);
    void Append(std::span<const std::int16_t> samples);
    // An empty string on success, else what went wrong.
    std::string Close();

    bool IsOpen() const { return file_.IsOpen(); }
    std::uint64_t Samples() const { return samples_; }
    std::uint64_t Bytes() const { return HeaderBytes + samples_ * 2; }

    static constexpr std::uint64_t HeaderBytes = 44;

  private:
    files::AtomicFile file_;
    std::string path_;
    std::uint64_t samples_ = 0;
};

// Size of a file in bytes, 0 when it cannot be read.
std::uint64_t FileBytes(const std::string& path);

}  // namespace platform
