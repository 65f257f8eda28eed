// SPDX-License-Identifier: GPL-2.0-or-later
#include "music/Sequencer.h"

#include "music/Song.h"
#include "music/SongCheck.h"
#include "music/SoundDevice.h"
#include "music/TimerService.h"

// Turns the loaded song into OPL2 register writes and delays. PlayNextEvent decodes the code byte
// at PlayPosition as the end marker, a stored-event reference or a list in the stream. PlayList
// performs the list through next(), so it need not know where the bytes lie. Neither tests bounds:
// both rely on LoadSongFile having checked the grammar.
std::uint16_t LastTempoDivisor = 0;

namespace {

// Every tempo change is relative to the header's tempo, never to the previous change.
void ChangeTempo(std::uint8_t whole, std::uint8_t fraction) {
    const std::int16_t tempo = LoadedHeader.tempo;
    // The product is formed in 16 bits, as the rate arithmetic always was.
    const auto product = static_cast<std::int16_t>(static_cast<std::uint16_t>(tempo * whole));
    // fraction counts 128ths of the header's tempo: tempo 100, whole 1 and fraction 64 give 100 +
    // 50 = 150.
    const std::int32_t rate = product + std::int32_t{tempo} * fraction / 128;
    // A rate of 0 cannot be divided by, so the previous divisor is set again.
    if (rate != 0) {
        LastTempoDivisor = static_cast<std::uint16_t>(TempoDivisorBase / rate);
    }
    SetTickRate(LastTempoDivisor);
}

// Plays a register list and returns the delay that follows it. next() yields the bytes in order.
template <class NextByte>
std::uint16_t PlayList(std::uint8_t count, NextByte next) {
    // The count must reach exactly 0; an odd byte left over would wrap it to 255.
    while (count > 0) {
        const std::uint8_t reg = next();
        if (reg == TempoChangeItem) {
            const std::uint8_t whole = next();
            const std::uint8_t fraction = next();
            ChangeTempo(whole, fraction);
            count = static_cast<std::uint8_t>(count - 3);
        } else {
            const std::uint8_t value = next();
            OplWrite(reg, value);
            count = static_cast<std::uint8_t>(count - 2);
        }
    }
    const std::uint8_t delay = next();
    if (delay != LongDelayByte) {
        return delay;
    }
    const std::uint8_t low = next();
    const std::uint8_t high = next();
    return static_cast<std::uint16_t>(low | high << 8);
}

}  // namespace

std::uint16_t PlayNextEvent() {
    if (!SongLoaded) {
        return 0;
    }
    const std::uint8_t code = EventByteAt(PlayPosition);
    PlayPosition += 1;
    // A single FF is no marker but short reference 207, hence the look at the second byte.
    if (code == EndMarkerByte && EventByteAt(PlayPosition) == EndMarkerByte) {
        PlayPosition = 0;
        return EndMarkerDelayTicks;
    }
    std::uint16_t number = 0;
    if (code >= ShortReferenceCode) {
        number = static_cast<std::uint16_t>(code - ShortReferenceCode);
    } else if (code >= LongReferenceCode) {
        // The bytes 0x21 0x05 name stored event 1 x 256 + 5 = 261.
        number = static_cast<std::uint16_t>((code - LongReferenceCode) * 256 +
                                            EventByteAt(PlayPosition));
        PlayPosition += 1;
    } else {
        return PlayList(code, [] { return EventByteAt(PlayPosition++); });
    }
    const std::uint8_t* slot = StoredEventSlot(number);
    std::uint8_t index = 1;
    return PlayList(slot[0], [&] { return slot[index++]; });
}
