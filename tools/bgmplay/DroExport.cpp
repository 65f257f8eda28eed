// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmplay/DroExport.h"

#include "common/Dro.h"
#include "platform/SoundSystem.h"
#include "tools/bgmplay/OfflineChain.h"

namespace bgmplay {

// Plays a song on an OfflineChain and collects its OPL2 register writes in a DRO writer, keeping
// no audio. The tap goes in before Start, because a tap set afterwards would miss the writes that
// set the song up.
DroResult ExportDro(const std::string& songName, const std::string& droName, double seconds) {
    constexpr double LongestPassSeconds = 30 * 60;
    const auto rateHz = static_cast<std::uint32_t>(platform::OplSampleRateHz);
    dro::Writer writer(rateHz);
    OfflineChain chain;
    // Writes are stamped with the sound system's running count; taking this off makes the file
    // begin at 0, so with an origin of 1,000 a write at 1,500 is stored at 500.
    const std::uint64_t origin = chain.Sound().SamplesRendered();
    // The writes after the end marker, in the last buffer rendered, begin the next pass.
    chain.TapOplWrites(
        [&writer, &chain, origin](std::uint64_t sample, std::uint8_t reg, std::uint8_t value) {
            if (!chain.PassEnded()) writer.Add(sample - origin, reg, value);
        });
    DroResult result;
    if (!chain.Start(songName)) {
        result.error = songName + " does not load (try --check)";
        return result;
    }
    std::uint64_t rendered = 0;
    if (seconds > 0) {
        rendered = static_cast<std::uint64_t>(seconds * rateHz);
        chain.Sound().AdvanceSamples(rendered);
    } else {
        // A song that never meets its end marker is cut after 1,800 seconds.
        rendered =
            chain.RenderPass(static_cast<std::uint64_t>(LongestPassSeconds * rateHz), nullptr);
    }
    writer.End(rendered);
    result.error = writer.Save(droName);
    result.seconds = static_cast<double>(rendered) / rateHz;
    result.writes = writer.WriteCount();
    return result;
}

}  // namespace bgmplay
