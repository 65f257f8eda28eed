// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Machine.h"
#include "platform/SoundSystem.h"
#include "platform/web/SameBytes.h"
#include "platform/web/WebKeys.h"

// The page's side (web/kuvo-page.js installs Module.page before the program starts).
// clang-format off
EM_JS(void, PageShowPicture, (const std::uint8_t* indices, const std::uint8_t* palette,
                              int graphics), {
    Module.page.showPicture(HEAPU8.subarray(indices, indices + 640 * 480),
                            palette ? HEAPU8.subarray(palette, palette + 1024) : null,
                            graphics !== 0);
});
EM_JS(void, PageDisplayOpened, (int open), {
    Module.page.displayOpened(open !== 0);
});
EM_JS(void, PageWrite, (const char* bytes, std::size_t count), {
    Module.page.write(HEAPU8.slice(bytes, bytes + count));
});
EM_JS(double, PageMillisecondsSinceMidnight, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
});
// clang-format on

namespace platform {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// At most 25 pictures a second, the desktop window's pace: a text that lives a number of frames
// stays as long in the page as there.
constexpr double FramePeriodMs = 40;
// A wait with nothing new to show gives the page this long before looking again.
constexpr double IdleWaitMs = 10;
constexpr double TicksPerMillisecond = 1'193'182.0 / 65'536.0 / 1000.0;

// The time the program runs between two of its waits, for the page's figures: the frames it
// presented, and of those the pictures that were new and went to the page.
struct RunningTime {
    double totalMs = 0;
    std::uint64_t frames = 0;
    std::uint64_t pictures = 0;
};

class WebHost final : public Host {
  public:
    explicit WebHost(const WebHostOptions& options)
        : options_(options), machine_(*this), sound_(machine_.Ports(), machine_.Processor()) {
        // The page always has an audio path; it stays silent, and the song stands at its
        // first sample, until the browser lets the sound start.
        sound_.AttachSoundDevices();
        Current = this;
        runningSince_ = emscripten_get_now();
    }
    ~WebHost() override {
        sound_.DetachSoundDevices();
        Current = nullptr;
    }

    static WebHost* Current;

    Machine& GetMachine() { return machine_; }
    SoundSystem& Sound() { return sound_; }
    const RunningTime& Running() const { return running_; }

    void KeyboardPolled() override { Pace(); }
    void WaitForKeystroke() override { Pace(); }

    bool OpenDisplay() override {
        PageDisplayOpened(1);
        displayOpen_ = true;
        shownChanges_ = ~0ull;
        nextFrameMs_ = emscripten_get_now();
        return true;
    }
    void CloseDisplay() override {
        if (!displayOpen_) return;
        displayOpen_ = false;
        PageDisplayOpened(0);
    }
    void PictureStarting() override {
        if (ShowIfChanged()) HoldFramePace();
    }

    bool WriteStandardOutput(std::string_view bytes) override {
        PageWrite(bytes.data(), bytes.size());
        return true;
    }

    std::uint32_t TimeOfDayTicks() override {
        if (options_.seed) return *options_.seed;
        return static_cast<std::uint32_t>(PageMillisecondsSinceMidnight() * TicksPerMillisecond);
    }

  private:
    // Every wait of the program: show what is new, then give the page its turn until the next
    // frame is due.
    void Pace() {
        if (ShowIfChanged()) {
            HoldFramePace();
        } else {
            Sleep(IdleWaitMs);
        }
    }

    void HoldFramePace() {
        const double now = emscripten_get_now();
        const double wait = std::max(0.0, nextFrameMs_ - now);
        nextFrameMs_ = std::max(nextFrameMs_, now) + FramePeriodMs;
        Sleep(wait);
    }

    void Sleep(double ms) {
        running_.totalMs += emscripten_get_now() - runningSince_;
        // Unwinds to the browser: key presses and the audio callback run now.
        emscripten_sleep(static_cast<unsigned>(ms));
        runningSince_ = emscripten_get_now();
    }

    // Hands the picture to the page when the program presented something new since it was
    // last shown. A picture the same as the one shown costs nothing more: only the pace is kept.
    // The page gets palette indices and, when they changed, the colours; it applies them itself
    // (on the GPU where it can).
    bool ShowIfChanged() {
        if (!displayOpen_) return false;
        const DisplayAdapter& display = machine_.Display();
        const std::uint64_t changes = display.ChangeCount();
        const std::uint32_t palette = machine_.Dac().Version();
        if (changes == shownChanges_ && palette == shownPalette_) return false;
        shownChanges_ = changes;
        const auto memory = display.Memory().first(shown_.size());
        const bool graphics = display.GraphicsMode();
        const bool newColours = palette != shownPalette_;
        if (newColours || graphics != shownGraphics_ || !SameBytes(memory, shown_)) {
            std::copy(memory.begin(), memory.end(), shown_.begin());
            shownGraphics_ = graphics;
            shownPalette_ = palette;
            if (newColours) {
                for (std::size_t i = 0; i < 256; ++i) {
                    const std::uint32_t rgb = machine_.Dac().Rgb888(static_cast<std::uint8_t>(i));
                    colours_[4 * i] = static_cast<std::uint8_t>(rgb >> 16);
                    colours_[4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
                    colours_[4 * i + 2] = static_cast<std::uint8_t>(rgb);
                    colours_[4 * i + 3] = 0xFF;
                }
            }
            PageShowPicture(shown_.data(), newColours ? colours_.data() : nullptr,
                            graphics ? 1 : 0);
            ++running_.pictures;
        }
        ++running_.frames;
        return true;
    }

    WebHostOptions options_;
    Machine machine_;
    SoundSystem sound_;
    bool displayOpen_ = false;
    std::uint64_t shownChanges_ = ~0ull;
    std::uint32_t shownPalette_ = ~0u;
    double nextFrameMs_ = 0;
    double runningSince_ = 0;
    RunningTime running_;
    bool shownGraphics_ = false;
    std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(Width * Height, 0);
    std::array<std::uint8_t, 256 * 4> colours_{};
};

WebHost* WebHost::Current = nullptr;

double AudioMs = 0;
std::uint64_t AudioSamples = 0;

}  // namespace

int RunOnWebHost(int (*program)(), const WebHostOptions& options) {
    WebHost host(options);
    try {
        return program();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace platform

// The page's calls into the program. They run while the program waits (JavaScript has one
// thread), so each one finds the machine between two of the program's own steps.
extern "C" {

// A key pressed in the page, named by its KeyboardEvent.code; modifiers: bit 0 Shift, 1 Ctrl,
// 2 Alt, 3 Caps Lock. Returns 1 when the key is one the PC keyboard has.
EMSCRIPTEN_KEEPALIVE int kuvo_key_down(const char* code, int modifiers) {
    using platform::WebHost;
    const auto stroke = platform::TranslateWebKey(
        code,
        {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0});
    if (!stroke) return 0;
    if (WebHost::Current != nullptr) WebHost::Current->GetMachine().Keyboard().Push(*stroke);
    return 1;
}

// The audio callback: `count` mono samples at 49,716 Hz, rendered through the machine's sound
// chain, which delivers the timer interrupts on the way as the desktop's callback does.
EMSCRIPTEN_KEEPALIVE void kuvo_render_audio(std::int16_t* out, int count) {
    using platform::WebHost;
    const std::span samples(out, static_cast<std::size_t>(count));
    if (WebHost::Current == nullptr) {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
        return;
    }
    const double start = emscripten_get_now();
    WebHost::Current->Sound().RenderSamples(samples);
    platform::AudioMs += emscripten_get_now() - start;
    platform::AudioSamples += samples.size();
}

// The picture as the DAC shows it, for a saved PNG: 640 x 480 palette indices and the 256
// colours as 8-bit red, green and blue. The page calls it while the program waits, when the
// picture is whole. Returns 0 in text mode.
EMSCRIPTEN_KEEPALIVE int kuvo_picture(std::uint8_t* indices, std::uint8_t* palette) {
    using platform::WebHost;
    if (WebHost::Current == nullptr) return 0;
    platform::Machine& machine = WebHost::Current->GetMachine();
    if (!machine.Display().GraphicsMode()) return 0;
    const auto memory = machine.Display().Memory().first(platform::Width * platform::Height);
    std::copy(memory.begin(), memory.end(), indices);
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t rgb = machine.Dac().Rgb888(static_cast<std::uint8_t>(i));
        palette[3 * i] = static_cast<std::uint8_t>(rgb >> 16);
        palette[3 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
        palette[3 * i + 2] = static_cast<std::uint8_t>(rgb);
    }
    return 1;
}

// Figures for the page: milliseconds the program ran, frames it presented and the new pictures
// among them, milliseconds the sound took and samples it made.
EMSCRIPTEN_KEEPALIVE double kuvo_running_ms() {
    return platform::WebHost::Current ? platform::WebHost::Current->Running().totalMs : 0;
}
EMSCRIPTEN_KEEPALIVE double kuvo_frames() {
    return platform::WebHost::Current
               ? static_cast<double>(platform::WebHost::Current->Running().frames)
               : 0;
}
EMSCRIPTEN_KEEPALIVE double kuvo_pictures() {
    return platform::WebHost::Current
               ? static_cast<double>(platform::WebHost::Current->Running().pictures)
               : 0;
}
EMSCRIPTEN_KEEPALIVE double kuvo_audio_ms() {
    return platform::AudioMs;
}
EMSCRIPTEN_KEEPALIVE double kuvo_audio_samples() {
    return static_cast<double>(platform::AudioSamples);
}
}
