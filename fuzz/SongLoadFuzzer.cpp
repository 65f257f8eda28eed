// SPDX-License-Identifier: GPL-2.0-or-later
// Kuvo.BGM through its loader alone, without playing it: the loader takes exactly the songs the
// checker passes, keeps the stream as the file has it, stops the program only for a file that
// ends inside its header or records, and leaves no block of the heap behind once the song is freed.
//
// Input: the song file itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/ShortString.h"
#include "fuzz/FuzzSupport.h"
#include "music/Song.h"
#include "music/SongCheck.h"
#include "music/SoundDevice.h"
#include "platform/HeadlessHost.h"
#include "platform/HeapBudget.h"
#include "platform/Platform.h"
#include "tests/support/ProgramState.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder();
    fuzzsupport::WriteFile("Kuvo.BGM", {data, size});
    fuzzsupport::LoaderHost();
    gamesupport::ResetProgramState();
    const std::span<const std::uint8_t> file(data, size);
    const SongFault fault = CheckSongFile(file).fault;
    const std::int32_t freeAtStart = platform::FreeHeapBytes();
    SoundDevice = SoundDeviceType::SoundBlaster;  // the loader wants a device, not a chip
    try {
        const bool loaded = LoadSong(ShortString<255>("Kuvo"));
        Require(loaded == (fault == SongFault::None));
        Require(loaded == SongLoaded);
        if (loaded) {
            Require(EventDataSize > 0 && static_cast<std::size_t>(EventDataSize) <= size);
            const std::size_t stream = size - static_cast<std::size_t>(EventDataSize);
            for (std::int32_t p = 0; p < EventDataSize; ++p) {
                Require(EventByteAt(p) == data[stream + static_cast<std::size_t>(p)]);
            }
        }
    } catch (const platform::ProgramExit& exit) {
        // Only a file that ends inside its header or records, and so one the checker refuses
        // too (perhaps for a fault it meets first).
        Require(exit.code == platform::ErrorFileRead && fault != SongFault::None);
    }
    gamesupport::ResetProgramState();
    Require(!SongLoaded && platform::FreeHeapBytes() == freeAtStart);
    return 0;
}
