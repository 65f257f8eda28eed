// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Machine.h"
#include "platform/SdlKeys.h"
#include "platform/SoundSystem.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
// The machines this ran on drew about 25 frames a second; texts that live a number of frames
// stay on screen as long as they did then.
constexpr auto FramePeriod = std::chrono::milliseconds(40);
constexpr Uint32 IdleWaitMs = 10;

class SdlHost final : public Host {
  public:
    SdlHost() : machine_(*this), sound_(machine_.Ports(), machine_.Processor()) {}
    ~SdlHost() override { CloseDisplay(); }

    Machine& GetMachine() { return machine_; }

    void KeyboardPolled() override {
        PumpEvents(0);
        if (!ShowIfChanged()) PumpEvents(IdleWaitMs);
    }

    void WaitForKeystroke() override {
        PumpEvents(0);
        if (!ShowIfChanged()) PumpEvents(IdleWaitMs);
    }

    bool OpenDisplay() override {
        if (window_ != nullptr) return true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        if (!RealDisplay()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        int scale = 2;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            scale = std::max(1, std::min(usable.w / 640, (usable.h - 40) / 480));
        }
        window_ =
            SDL_CreateWindow("Kuvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                             480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) {
            CloseDisplay();
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_RenderSetLogicalSize(renderer_, 640, 480);  // keeps 4:3, letterboxed
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, 640, 480);
        if (texture_ == nullptr) {
            CloseDisplay();
            return false;
        }
        SDL_StopTextInput();
        shownChanges_ = ~0ull;
        shownPalette_ = ~0u;
        nextFrame_ = Clock::now();
        return true;
    }

    void CloseDisplay() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        const bool wasOpen = window_ != nullptr;
        window_ = nullptr;
        if (wasOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void PictureStarting() override { ShowIfChanged(); }

    bool WriteStandardOutput(std::string_view bytes) override {
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        return std::fflush(stdout) == 0 && ok;
    }

    std::uint32_t TimeOfDayTicks() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const auto sinceMidnight = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count() %
                        1000;
        // 1,193,182 / 65,536 ticks a second.
        return static_cast<std::uint32_t>((sinceMidnight * 1000.0 + static_cast<double>(ms)) *
                                          0.0182065);
    }

  private:
    // SDL quietly falls back to its offscreen driver when no display can be reached; that is no
    // display for us unless it was asked for by name.
    static bool RealDisplay() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr) return false;
        if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
            const char* asked = std::getenv("SDL_VIDEODRIVER");
            return asked != nullptr && std::strcmp(asked, driver) == 0;
        }
        return true;
    }

    void PumpEvents(Uint32 waitMs) {
        SDL_Event event;
        bool got = waitMs > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(waitMs)) != 0
                              : SDL_PollEvent(&event) != 0;
        while (got) {
            Handle(event);
            got = SDL_PollEvent(&event) != 0;
        }
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                ExitProgram(0);
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) ExitProgram(0);
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Redraw();
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& key = event.key.keysym;
                // Host keys stay with the host and never reach the BIOS buffer.
                if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) &&
                    (key.mod & KMOD_ALT) != 0) {
                    if (!event.key.repeat) ToggleFullscreen();
                    break;
                }
                if (auto stroke = TranslateKey(key)) machine_.Keyboard().Push(*stroke);
                break;
            }
            default:
                break;
        }
    }

    void ToggleFullscreen() {
        if (window_ == nullptr) return;
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        Redraw();
    }

    // Shows the picture when the program presented something new since it was last shown, and
    // holds the program to the frame period. Returns whether it showed a picture.
    bool ShowIfChanged() {
        if (window_ == nullptr) return false;
        const std::uint64_t changes = machine_.Display().ChangeCount();
        const std::uint32_t palette = machine_.Dac().Version();
        if (changes == shownChanges_ && palette == shownPalette_) return false;
        shownChanges_ = changes;
        // A picture the same as the one on the window costs nothing to show again: the window
        // already shows it. Only the pace is kept.
        const auto memory = machine_.Display().Memory().first(shown_.size());
        const bool graphics = machine_.Display().GraphicsMode();
        if (palette != shownPalette_ || graphics != shownGraphics_ ||
            !std::equal(memory.begin(), memory.end(), shown_.begin())) {
            std::copy(memory.begin(), memory.end(), shown_.begin());
            shownPalette_ = palette;
            shownGraphics_ = graphics;
            Upload();
            Redraw();
        }
        const auto now = Clock::now();
        if (nextFrame_ > now) {
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame_ - now).count()));
        }
        nextFrame_ = std::max(nextFrame_, now) + FramePeriod;
        return true;
    }

    void Upload() {
        std::array<Uint32, 256> colours{};
        for (int i = 0; i < 256; ++i) {
            colours[static_cast<std::size_t>(i)] =
                0xFF000000u | machine_.Dac().Rgb888(static_cast<std::uint8_t>(i));
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        const auto memory = machine_.Display().Memory();
        const bool graphics = machine_.Display().GraphicsMode();
        for (int y = 0; y < 480; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            const std::uint8_t* src = memory.data() + static_cast<std::size_t>(y) * 640;
            for (int x = 0; x < 640; ++x) row[x] = graphics ? colours[src[x]] : 0xFF000000u;
        }
        SDL_UnlockTexture(texture_);
    }

    void Redraw() {
        if (renderer_ == nullptr) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    Machine machine_;
    SoundSystem sound_;  // the timer and interrupt controller, and the chips once audio opens
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::uint64_t shownChanges_ = ~0ull;
    std::uint32_t shownPalette_ = 0;
    bool shownGraphics_ = false;
    std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(640 * 480, 0);
    Clock::time_point nextFrame_{};
};

}  // namespace

int RunOnSdlHost(int (*program)()) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "kuvo: SDL: %s\n", SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        SdlHost host;
        OpenSound();  // without an audio device the machine simply has no sound card
        try {
            code = program();
        } catch (const ProgramExit& exit) {
            code = exit.code;
        }
        CloseSound();
    }
    SDL_Quit();
    return code;
}

}  // namespace platform
