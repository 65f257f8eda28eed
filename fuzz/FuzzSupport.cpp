// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "tests/support/GameHarness.h"

namespace fuzzsupport {

namespace {

// Keeps the work folder's path and the loader host for the whole process, each made on first
// request and reused by later inputs. WriteFile resolves relative names against the current
// directory, so EnterWorkFolder has to come first for them to land in the private folder.
// InputReader stands apart from both and only narrows a view of bytes it does not own.
std::filesystem::path WorkFolder;
std::unique_ptr<platform::HeadlessHost> Host;

// Steps out of the folder first, since some systems refuse to delete a current directory. The
// error_code forms keep a failure from throwing during exit.
void RemoveWorkFolder() {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(WorkFolder, ignored);
}

}  // namespace

void EnterWorkFolder(std::initializer_list<const char*> dataFiles) {
    // A set path marks the work as done, so the file list of a later call is ignored.
    if (!WorkFolder.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "kuvo-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no work folder");
    WorkFolder = pattern;
    std::atexit(RemoveWorkFolder);
    for (const char* name : dataFiles) {
        std::filesystem::copy_file(gamesupport::DataDirectory() / name, WorkFolder / name);
    }
    std::filesystem::current_path(WorkFolder);
}

void Require(bool condition) {
    if (!condition) std::abort();
}

void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

platform::HeadlessHost& LoaderHost() {
    if (!Host) Host = std::make_unique<platform::HeadlessHost>();
    Host->ClearStandardOutput();
    return *Host;
}

void ReleaseLoaderHost() {
    Host.reset();
}

std::vector<std::uint8_t> ReadDataFile(const std::string& name) {
    std::ifstream in(gamesupport::DataDirectory() / name, std::ios::binary);
    if (!in) throw std::runtime_error("data file missing: " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint8_t InputReader::Byte() {
    if (input_.empty()) return 0;
    const std::uint8_t b = input_.front();
    input_ = input_.subspan(1);
    return b;
}

std::uint16_t InputReader::Word() {
    // The low byte is taken in its own statement because | does not order its operands. Bytes 34
    // 12 give 0x1234; a lone 34 gives 0x0034.
    const std::uint8_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
}

std::span<const std::uint8_t> InputReader::Bytes(std::size_t count) {
    const std::size_t n = std::min(count, input_.size());
    const auto taken = input_.first(n);
    input_ = input_.subspan(n);
    return taken;
}

}  // namespace fuzzsupport
