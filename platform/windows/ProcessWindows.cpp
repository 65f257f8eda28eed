// SPDX-License-Identifier: GPL-2.0-or-later
// The process on Windows. The program is a console program, so that started from a command
// prompt, a script or a test it writes to the standard output and error it was given and its
// exit code is seen, as on Linux. Started from Explorer or a shortcut, Windows makes a console
// for it alone: that one is let go at once (a window that flashes and closes) and what the
// program would have written is kept, to be shown in a message box if it ends with an error.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/Utf8Path.h"
#include "platform/Process.h"

namespace platform {
namespace {

std::string Narrow(const wchar_t* text) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    out.pop_back();
    return out;
}

std::wstring Widen(const std::string& text) {
    const int chars = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (chars <= 1) return {};
    std::wstring out(static_cast<std::size_t>(chars), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), chars);
    out.pop_back();
    return out;
}

// Where the output of a program with no console goes, to be read back at the end.
HANDLE Kept = INVALID_HANDLE_VALUE;
bool Explained = false;  // a message box has said why the program ends

// A console that no other process shares, with a window, was made for this program alone:
// it was not started from a command prompt. (A console program started from a Unix shell
// under Wine has either no console or one without a window.)
bool OwnConsole() {
    DWORD processes[2] = {};
    return ::GetConsoleProcessList(processes, 2) == 1 && ::GetConsoleWindow() != nullptr;
}

void KeepOutput() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    folder.resize(::GetTempPathW(MAX_PATH + 1, folder.data()));
    std::wstring path(MAX_PATH + 1, L'\0');
    if (folder.empty() || ::GetTempFileNameW(folder.c_str(), L"kuv", 0, path.data()) == 0) return;
    Kept =
        ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (Kept == INVALID_HANDLE_VALUE) return;
    HANDLE copy = INVALID_HANDLE_VALUE;
    ::DuplicateHandle(::GetCurrentProcess(), Kept, ::GetCurrentProcess(), &copy, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_WRONLY | _O_BINARY);
    if (fd < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::_dup2(fd, 1);
    ::_dup2(fd, 2);
    ::_close(fd);
}

void ShowKeptOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (Kept == INVALID_HANDLE_VALUE) return;
    std::string text;
    LARGE_INTEGER start{};
    ::SetFilePointerEx(Kept, start, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD got = 0;
    while (text.size() < 64 * 1024 && ::ReadFile(Kept, buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
        text.append(buffer, got);
    }
    if (text.empty()) text = "Kuvo stopped with an error.";
    std::wstring shown = Widen(text);
    if (shown.empty()) shown.assign(text.begin(), text.end());  // not UTF-8: bytes as they are
    ::MessageBoxW(nullptr, shown.c_str(), L"Kuvo", MB_OK | MB_ICONERROR);
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    // argv is in the ANSI code page; the wide command line holds every name as typed.
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; words != nullptr && i < count; ++i) args.push_back(Narrow(words[i]));
    if (words != nullptr) ::LocalFree(words);
    return args;
}

std::string ExecutableFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    return utf8::FromPath(std::filesystem::path(path).parent_path());
}

void StartProcess() {
    // The bytes written are the bytes the program means, as on Linux: no "\r" added.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    if (OwnConsole()) {
        ::FreeConsole();
        KeepOutput();
    }
}

void EndExplained() {
    Explained = true;
}

int EndProcess(int exitCode) {
    if (Kept != INVALID_HANDLE_VALUE && exitCode != 0 && !Explained) ShowKeptOutput();
    return exitCode;
}

}  // namespace platform
