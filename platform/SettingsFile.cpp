// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "common/Utf8Path.h"
#include "platform/Printable.h"

namespace platform {
namespace {

// Loads a settings file within a size limit and cuts its text into settings that remember their
// line numbers. ReadUserFile opens the path, checks what the descriptor refers to, then reads from
// that same descriptor. SplitSettings works on text alone and stops at the first faulty line. Both
// put a failure into their result as words for the user. NearestName is a separate helper that
// picks the closest known spelling.
constexpr std::string_view Blanks = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(Blanks);
    // Text of nothing but blanks has to leave here, since substr would throw on npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// A comment after the value needs a blank before its `;`, so that a `;` inside a value stays.
std::string_view WithoutTrailingComment(std::string_view text) {
    // Starts at 1 because it looks at the character before, so a `;` in first place is kept.
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] == ';' && (text[at - 1] == ' ' || text[at - 1] == '\t')) {
            return text.substr(0, at);
        }
    }
    return text;
}

#ifdef _WIN32
// By the wide path, so that a settings folder named in any script opens.
int OpenForReading(const std::string& path) {
    return ::_wopen(utf8::Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
using Status = struct _stat64;
int StatusOf(int fd, Status& info) {
    return ::_fstat64(fd, &info);
}
int ReadSome(int fd, char* into, std::size_t count) {
    return ::_read(fd, into, static_cast<unsigned>(std::min<std::size_t>(count, 1u << 30)));
}
int CloseFile(int fd) {
    return ::_close(fd);
}
#else
// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
int OpenForReading(const std::string& path) {
    // O_NOCTTY keeps a terminal given as the path from becoming the controlling one.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}
using Status = struct stat;
int StatusOf(int fd, Status& info) {
    return ::fstat(fd, &info);
}
int ReadSome(int fd, char* into, std::size_t count) {
    return static_cast<int>(::read(fd, into, std::min<std::size_t>(count, 1u << 30)));
}
int CloseFile(int fd) {
    return ::close(fd);
}
#endif

// The pointer it serves refers to a local variable, so the descriptor is closed and no memory is
// freed.
struct ClosedFile {
    void operator()(const int* fd) const {
        if (fd != nullptr && *fd >= 0) CloseFile(*fd);
    }
};

std::string WhatItIs(unsigned mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
#ifndef _WIN32
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
#endif
    if (S_ISCHR(mode)) return "is a device, not a file";
    return "is not a regular file";
}

}  // namespace

UserFileText ReadUserFile(const std::string& path, std::size_t maxBytes) {
    UserFileText result;
    const int fd = OpenForReading(path);
    if (fd < 0) {
        // Only ENOENT counts as missing; a file without read permission, say, leaves the flag
        // false.
        result.missing = errno == ENOENT;
        result.error = std::strerror(errno);
        return result;
    }
    const std::unique_ptr<const int, ClosedFile> closer(&fd);
    Status info{};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (StatusOf(fd, info) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = WhatItIs(info.st_mode);
        return result;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.error = "is larger than " + std::to_string(maxBytes / 1024) + " KB";
        return result;
    }
    // A file that grows while it is read is cut off at the limit all the same.
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t have = 0;
    for (;;) {
        // A full buffer does not prove the end of the file, so it is enlarged until a read returns
        // 0. For a 100-byte file it grows to 4196 and the next read ends the loop. Growth stops at
        // maxBytes + 1: a file of exactly maxBytes passes, and one byte more fills the buffer and
        // is refused.
        if (have == text.size()) {
            if (text.size() > maxBytes) {
                result.error = "is larger than " + std::to_string(maxBytes / 1024) + " KB";
                return result;
            }
            text.resize(std::min(maxBytes + 1, text.size() + 4096));
        }
        const int got = ReadSome(fd, text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = std::strerror(errno);
            return result;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    text.resize(have);
    result.text = std::move(text);
    return result;
}

SettingsText SplitSettings(std::string_view text, const std::vector<std::string>& sections) {
    SettingsText result;
    // Returns a copy of the result, in which the settings found before the faulty line remain.
    const auto fail = [&](int line, std::string what) {
        result.errorLine = line;
        result.error = std::move(what);
        return result;
    };
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
    std::string section;
    std::map<std::pair<std::string, std::string>, int> seen;
    for (int number = 1; !text.empty(); ++number) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a last newline the whole rest goes; npos + 1 would wrap to 0 and the loop would
        // not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.find('\0') != std::string_view::npos) return fail(number, "holds a NUL byte");
        // `\r` is one of the blanks, so lines ending in CRLF lose it here.
        line = Trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view head = Trim(WithoutTrailingComment(line));
            // `[keys] ; mine` has become `[keys]` by now. The head holds at least its `[`, so
            // back() is allowed.
            if (head.back() != ']' || head.size() < 3) {
                return fail(number, "a section head is `[name]`, not `" + Printable(line) + "`");
            }
            const std::string name(Trim(head.substr(1, head.size() - 2)));
            if (std::find(sections.begin(), sections.end(), name) == sections.end()) {
                std::string list;
                for (const auto& known : sections)
                    list += (list.empty() ? "[" : ", [") + known + "]";
                return fail(number,
                            "unknown section [" + Printable(name) + "]; the sections are " + list);
            }
            section = name;
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return fail(number, "expected `name = value`, not `" + Printable(line) + "`");
        }
        // The first `=` divides the line: `a = b=c` gives the name `a` and the value `b=c`.
        const std::string name(Trim(line.substr(0, equals)));
        if (name.empty()) return fail(number, "no name before the `=`");
        // The rest goes in untrimmed, because the blank before a `;` marks the comment: `a = ;x`
        // has an empty value.
        const std::string value(Trim(WithoutTrailingComment(line.substr(equals + 1))));
        // try_emplace leaves an existing entry as it is, so the line reported is the first one.
        // The section is part of the key, so two sections may use the same name.
        const auto [at, fresh] = seen.try_emplace({section, name}, number);
        if (!fresh) {
            return fail(number, "`" + Printable(name) + "` is set again; it was set on line " +
                                    std::to_string(at->second));
        }
        result.lines.push_back({section, name, value, number});
    }
    return result;
}

// Computes the edit distance to each candidate, keeping two rows of the table. Bytes are compared,
// case included. A name comes back however far off it is, and a tie goes to the earlier candidate.
std::string NearestName(std::string_view name, const std::vector<std::string>& known) {
    // Only the start of a long name counts: no name known is longer than a few words.
    name = name.substr(0, 64);
    std::string best;
    std::size_t bestDistance = ~std::size_t{0};
    std::vector<std::size_t> row;
    std::vector<std::size_t> next;
    for (const std::string& candidate : known) {
        row.resize(candidate.size() + 1);
        next.resize(candidate.size() + 1);
        for (std::size_t j = 0; j <= candidate.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= name.size(); ++i) {
            next[0] = i;
            for (std::size_t j = 1; j <= candidate.size(); ++j) {
                // The cheapest of changing, removing or adding a letter: `musc` to `music` costs
                // 1, the added `i`.
                const std::size_t change = row[j - 1] + (name[i - 1] == candidate[j - 1] ? 0 : 1);
                next[j] = std::min({change, row[j] + 1, next[j - 1] + 1});
            }
            row.swap(next);
        }
        if (row[candidate.size()] < bestDistance) {
            bestDistance = row[candidate.size()];
            best = candidate;
        }
    }
    return best;
}

}  // namespace platform
