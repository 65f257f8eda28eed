// SPDX-License-Identifier: GPL-2.0-or-later
// The data files (graphics, fonts, song) as the loaders open them: looked for in a list of
// folders, names matched without regard to case (a DOS disk lists KUVO.DAT, a build writes
// Kuvo.BGM), directories passed over. A name found nowhere is reported on standard error with
// the folders tried; the loader then says "File not found" as it always has.
//
// Reads are tracked, so that when one comes up short the run can say afterwards which file
// was too small, beside the run time's own "Runtime error" line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folders searched, in order; an empty string is the current folder. Until set, the
// current folder only, as on the machine the program was written for.
void SetDataFolders(std::vector<std::string> folders);
const std::vector<std::string>& DataFolders();

// The path of `name` in the first folder that holds it as a regular file (exact spelling
// first, then any spelling of its letters), or nothing. A name with a '/' in it is a path and
// is taken as it stands.
std::optional<std::string> FindDataFile(std::string_view name);

// Opens a data file for binary reading; nullptr when it is found nowhere or cannot be read
// (both said on standard error). Close with std::fclose.
std::FILE* OpenDataFile(std::string_view name);

// The same as an input stream, for loaders that read through one. Fails (operator!) when
// the file cannot be opened.
class DataFileStream : public std::istream {
  public:
    explicit DataFileStream(std::string_view name);
    ~DataFileStream() override;

  private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

// What went wrong with the last data file read that came up short or failed, e.g.
// "KUVO.DAT is 180,255 bytes; it needs at least 180,256"; nothing while no read ran short.
std::optional<std::string> DataFileFault();
void ClearDataFileFault();

// 180255 -> "180,255".
std::string WithThousands(std::uint64_t value);

}  // namespace platform
