// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmplay/DroExport.h"

#include "common/Dro.h"
#include "platform/SoundSystem.h"
#include "tools/bgmplay/OfflineChain.h"

namespace bgmplay {

bool ShapesOpl2Sound(std::uint8_t reg) {
    if (reg == 0x01 || reg == 0x08 || reg == 0xBD) return true;
    const int group = reg & 0xE0;
    const int low = reg & 0x1F;
    if (group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0) {
        return low < 0x16 && (low & 7) < 6;  // the 18 operators
    }
    return (reg >= 0xA0 && reg <= 0xA8) || (reg >= 0xB0 && reg <= 0xB8) ||
           (reg >= 0xC0 && reg <= 0xC8);
}

DroResult ExportDro(const std::string& songName, const std::string& droName, double seconds) {
    constexpr double LongestPassSeconds = 30 * 60;
    const auto rateHz = static_cast<std::uint32_t>(platform::OplSampleRateHz);
    dro::Writer writer(rateHz);
    OfflineChain chain;
    const std::uint64_t origin = chain.Sound().SamplesRendered();
    // The writes after the end marker, in the last buffer rendered, begin the next pass.
    chain.TapOplWrites(
        [&writer, &chain, origin](std::uint64_t sample, std::uint8_t reg, std::uint8_t value) {
            if (ShapesOpl2Sound(reg) && !chain.PassEnded()) writer.Add(sample - origin, reg, value);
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
