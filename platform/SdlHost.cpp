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

#include "platform/BiosClock.h"
#include "platform/DataFiles.h"
#include "platform/ErrorDialog.h"
#include "platform/ErrorLog.h"
#include "platform/Gamepads.h"
#include "platform/HelpOverlay.h"
#include "platform/HelpText.h"
#include "platform/InputMap.h"
#include "platform/Machine.h"
#include "platform/Osd.h"
#include "platform/Recorder.h"
#include "platform/Scaling.h"
#include "platform/SdlKeys.h"
#include "platform/SoundOutput.h"
#include "platform/SoundSystem.h"
#include "platform/StateFile.h"
#include "platform/TestPad.h"
#include "platform/WindowManager.h"
#include "platform/WindowPlace.h"
#ifdef KUVO_HAVE_WINDOW_ICON
#include "platform/WindowIcon.h"
#endif

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
// The machines this ran on drew about 25 frames a second; texts that live a number of frames
// stay on screen as long as they did then.
constexpr auto FramePeriod = std::chrono::milliseconds(40);
constexpr auto PausedWait = std::chrono::milliseconds(100);
constexpr auto NoteShown = std::chrono::seconds(3);
constexpr int VolumeStep = 10;
constexpr const char* Title = "Kuvo";

class SdlHost final : public Host {
  public:
    explicit SdlHost(const HostOptions& options)
        : options_(options),
          machine_(*this),
          sound_(machine_.Ports(), machine_.Processor()),
          recorder_(options.captureDir.empty() ? DefaultCaptureDir() : options.captureDir),
          gamepads_(
              options_.input, [this](Action action) { Do(action, false); },
              [this](const std::string& text) { Notice(text); }),
          osd_(options.osd) {
        // The help shows the keys the player has, settings file included.
        help_.SetKeys([this](std::string_view name) {
            const auto names = InputMap::ActionNames();
            const auto at = std::find(names.begin(), names.end(), name);
            if (at == names.end()) return std::string();
            return options_.input.KeysOf(static_cast<Action>(at - names.begin()));
        });
    }
    ~SdlHost() override { CloseDisplay(); }

    void StartGamepads() { gamepads_.Start(); }

    Machine& GetMachine() { return machine_; }
    SoundSystem& Sound() { return sound_; }

    // The sound card is there from the start, with the settings in force from its first sample;
    // the audio device behind it opens once the game is on screen (OpenDisplay).
    void StartSound() {
        sound_.AttachSoundDevices(options_.soundCard);
        SetSoundVolume(options_.volumePercent);
        userMuted_ = options_.mute;
        ApplyMute();
    }

    // Says once that there is no audio device, when the opening found none.
    void TellNoSound(SoundOpening state) {
        if (state != SoundOpening::Failed || saidNoSound_) return;
        std::fprintf(stderr, "kuvo: no audio device; music off\n");
        saidNoSound_ = true;
    }

    void FinishCaptures() {
        for (const auto& note : recorder_.Finish(SoundOpen() ? &sound_ : nullptr)) {
            std::fprintf(stderr, "kuvo: %s\n", note.line.c_str());
        }
    }

    // F1: the help over the picture; while it shows, no key reaches the program.
    void ToggleHelp() {
        help_.Toggle();
        Redraw();
    }

    void KeyboardPolled() override { Poll(); }
    void WaitForKeystroke() override { Poll(); }

    bool OpenDisplay() override {
        if (window_ != nullptr) return true;
        if (!TryOpenDisplay()) {
            CloseDisplay();
            if (!saidNoDisplay_) {
                ReportError(
                    "no display could be opened; set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) "
                    "to a running display server");
                saidNoDisplay_ = true;
            }
            return false;
        }
        StartOpeningSound();
        return true;
    }

    void CloseDisplay() override {
        // The audio library starts up on its own thread; SDL's set-up and shut-down are not
        // to overlap.
        TellNoSound(FinishOpeningSound());
        SaveState();
        osd_.DropTextures();
        help_.DropTexture();
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoUp_ = false;
    }

    void PictureStarting() override {
        // A program that draws without asking for keys stops here while paused.
        WaitWhilePaused();
        if (ShowIfChanged()) KeepPace();
    }

    // The end of what the program wrote, for an error dialog.
    const std::string& ProgramOutput() const { return said_; }

    bool WriteStandardOutput(std::string_view bytes) override {
        said_.append(bytes.substr(bytes.size() - std::min(bytes.size(), SaidKept)));
        if (said_.size() > SaidKept) said_.erase(0, said_.size() - SaidKept);
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        return std::fflush(stdout) == 0 && ok;
    }

    std::uint32_t TimeOfDayTicks() override {
        // The program reads the time of day to seed its map; a chosen seed stands in for it.
        if (options_.seed) return *options_.seed;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &now);
#else
        localtime_r(&now, &local);
#endif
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
    bool TryOpenDisplay() {
#ifndef _WIN32
        // With no display named, SDL's attempts would only print the display libraries' own
        // complaints (Wayland's about XDG_RUNTIME_DIR) before ours.
        if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
            std::getenv("WAYLAND_DISPLAY") == nullptr) {
            return false;
        }
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        videoUp_ = true;
        if (!RealDisplay()) return false;
        const WindowPlace place = PlaceWindow(options_);
        scale_ = place.scale;
        scaleChosen_ = options_.scale != 0;
        window_ = SDL_CreateWindow(Title, place.x, place.y, 640 * scale_, 480 * scale_,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) return false;
        gamepads_.SetRepeat(KeyboardRepeat(window_));
        windowedWidth_ = 640 * scale_;
        windowedHeight_ = 480 * scale_;
        SetIcon();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) return false;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, 640, 480);
        if (texture_ == nullptr) return false;
        SDL_SetTextureScaleMode(texture_, options_.scaling == Scaling::Fit ? SDL_ScaleModeLinear
                                                                           : SDL_ScaleModeNearest);
        SDL_StopTextInput();
        shownChanges_ = ~0ull;
        shownPalette_ = ~0u;
        nextFrame_ = Clock::now();
        shownTitle_.clear();
        UpdateTitle();
        osd_.Post("hint", std::string(help::Hint), Clock::now());
        TellScale();
        if (options_.fullscreen) ToggleFullscreen();
        if (!place.note.empty()) Notice(place.note);
        return true;
    }

    void SetIcon() {
#ifdef KUVO_HAVE_WINDOW_ICON
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(window_icon::Rgba), window_icon::Width, window_icon::Height,
            32, window_icon::Width * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon != nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
#endif
    }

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

    // One BIOS keyboard call: events, and while paused nothing else, so the program stands
    // still here with the sound chain (and with it the timer and the clock). A new picture is
    // shown and held to the frame period; a program that asks again with nothing new to show
    // and no key waiting sleeps here until a key comes or the frame ends.
    void Poll() {
        if (ShowIfChanged()) {
            KeepPace();
            idlePolls_ = 0;
        } else {
            TakeEvents();
            if (machine_.Keyboard().Peek()) {
                idlePolls_ = 0;
            } else if (++idlePolls_ > 1) {
                WaitForEvents(Clock::now() + FramePeriod, [this] {
                    return machine_.Keyboard().Peek().has_value() || Paused();
                });
            }
        }
        WaitWhilePaused();
    }

    // What came in so far.
    void TakeEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) Handle(event);
        AfterEvents();
    }

    void WaitWhilePaused() {
        while (Paused()) WaitForEvents(Clock::now() + PausedWait, [this] { return !Paused(); });
    }

    // Holds the program until the frame ends; the next one ends a frame period later. The
    // events are taken once and the rest of the frame slept: SDL's wait for events reads the X
    // connection three times over on every call, and measured dearer than one poll and a sleep.
    void KeepPace() {
        const auto due = nextFrame_;
        const auto now = Clock::now();
        nextFrame_ = std::max(due, now) + FramePeriod;
        TakeEvents();
        if (due > now) {
            SDL_Delay(static_cast<Uint32>(
                std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
        }
    }

    // Takes events as they come until `until`, or until `done` says enough.
    template <class Done>
    void WaitForEvents(Clock::time_point until, Done done) {
        for (;;) {
            if (done()) return;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return;
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) != 0) Handle(event);
            AfterEvents();
        }
    }

    void AfterEvents() {
        testPad_.Poll();
        gamepads_.Tick(Clock::now());
        recorder_.Drain();
        TellNoSound(SoundOpeningState());
        UpdateTitle();
        if (osd_.NeedsRedraw(Clock::now())) Redraw();
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                ExitProgram(0);
            case SDL_WINDOWEVENT:
                HandleWindow(event.window.event);
                break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& key = event.key.keysym;
                if (const auto action = options_.input.ForKey(key.sym, ChordModifiers(key.mod))) {
                    Do(*action, event.key.repeat != 0);
                    break;
                }
                // A paused machine takes no keys, nor does one under the help.
                if (Paused() || help_.Open()) break;
                if (auto stroke = TranslateKey(key)) machine_.Keyboard().Push(*stroke);
                break;
            }
            default:
                gamepads_.Handle(event);
                break;
        }
    }

    void HandleWindow(Uint8 what) {
        switch (what) {
            case SDL_WINDOWEVENT_CLOSE:
                ExitProgram(0);
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                TellScale();
                Redraw();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = what == SDL_WINDOWEVENT_FOCUS_GAINED;
                if (options_.muteUnfocused) ApplyMute();
                if (options_.pauseUnfocused) SetPaused(pausedByUser_, !focused_);
                break;
            default:
                break;
        }
    }

    // An action of a key or a pad: a game key for the BIOS buffer, or one of the host's own,
    // which never reaches the program.
    void Do(Action action, bool repeat) {
        if (const auto stroke = GameKeystroke(action)) {
            // Under the help the game's keys are the help's: Esc closes it, the rest go
            // nowhere. A paused machine takes no keys.
            if (help_.Open()) {
                if (action == Action::Escape && !repeat) ToggleHelp();
            } else if (!Paused()) {
                machine_.Keyboard().Push(*stroke);
            }
            return;
        }
        if (repeat && action != Action::VolumeDown && action != Action::VolumeUp) return;
        switch (action) {
            case Action::Help:
                ToggleHelp();
                break;
            case Action::Fullscreen:
                ToggleFullscreen();
                break;
            case Action::Pause:
                SetPaused(!pausedByUser_, pausedByFocus_);
                break;
            case Action::Screenshot:
                Tell(recorder_.Screenshot(machine_));
                break;
            case Action::SoundCapture:
                Tell(recorder_.ToggleWav(SoundOpen(), SoundRateHz()));
                break;
            case Action::FmCapture:
                Tell(recorder_.ToggleDro(SoundOpen() ? &sound_ : nullptr));
                break;
            case Action::Mute:
                userMuted_ = !userMuted_;
                ApplyMute();
                osd_.Post("mute", userMuted_ ? "muted" : "sound on", Clock::now());
                break;
            case Action::VolumeDown:
                ChangeVolume(-VolumeStep);
                break;
            case Action::VolumeUp:
                ChangeVolume(VolumeStep);
                break;
            case Action::ScaleDown:
                StepScale(-1);
                break;
            case Action::ScaleUp:
                StepScale(1);
                break;
            default:
                break;
        }
    }

    // A window one scale larger or smaller, as far as the display allows; in full screen the
    // new size is the one the window goes back to.
    void StepScale(int step) {
        if (window_ == nullptr) return;
        SDL_Rect usable{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        const int most = SDL_GetDisplayUsableBounds(display, &usable) == 0
                             ? LargestWindowScale(usable.w, usable.h)
                             : 16;
        const int next = std::clamp(scale_ + step, 1, std::min(most, 16));
        scaleChosen_ = true;
        if (next == scale_) {
            Notice("scale " + std::to_string(scale_) + "x" +
                   (step > 0 ? " (the largest that fits)" : " (the smallest)"));
            return;
        }
        scale_ = next;
        windowedWidth_ = 640 * scale_;
        windowedHeight_ = 480 * scale_;
        if (!fullscreen_) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        Notice("scale " + std::to_string(scale_) + "x");
        Redraw();
    }

    // What is remembered for the next start, unless --no-state.
    void SaveState() {
        if (window_ == nullptr || !options_.state) return;
        RememberedState state;
        state.volumePercent = SoundVolume();
        state.mute = userMuted_;
        state.scale = scaleChosen_ ? scale_ : 0;
        state.scaling = options_.scaling;
        state.fullscreen = fullscreen_;
        int x = windowedX_;
        int y = windowedY_;
        if (!fullscreen_) SDL_GetWindowPosition(window_, &x, &y);
        if (x != SDL_WINDOWPOS_CENTERED && y != SDL_WINDOWPOS_CENTERED) {
            state.windowPosition = std::pair{x, y};
        }
        if (const auto wrong = WriteState(DefaultStateFile(), state); !wrong.empty()) {
            std::fprintf(stderr, "kuvo: %s\n", wrong.c_str());
        }
    }

    void ChangeVolume(int step) {
        SetSoundVolume(SoundVolume() + step);
        const std::string text = "volume " + std::to_string(SoundVolume()) + "%";
        ShowInTitle(text);
        osd_.Post("volume", text, Clock::now(), SoundVolume());
    }

    void ApplyMute() {
        SetSoundMuted(userMuted_ || (options_.muteUnfocused && !focused_));
        UpdateTitle();
    }

    bool Paused() const {
        return pausedByUser_ || pausedByFocus_;
    }

    void SetPaused(bool byUser, bool byFocus) {
        const bool was = Paused();
        pausedByUser_ = byUser;
        pausedByFocus_ = byFocus;
        if (Paused() == was) return;
        if (Paused()) {
            SetSoundPaused(true);  // returns once no render runs: the clock stands from here
            std::fprintf(stderr, "kuvo: paused at BIOS tick %u\n", BiosClockTicks());
        } else {
            std::fprintf(stderr, "kuvo: resumed at BIOS tick %u\n", BiosClockTicks());
            SetSoundPaused(false);
        }
        osd_.Post("pause", Paused() ? "paused" : "resumed", Clock::now());
        UpdateTitle();
    }

    void Tell(const Recorder::Note& note) {
        std::fprintf(stderr, "kuvo: %s\n", note.line.c_str());
        ShowInTitle(note.title);
        osd_.Post(note.title, note.screen.empty() ? note.title : note.screen, Clock::now());
    }

    // A notice for the player: on standard error and, for a few seconds, on screen.
    void Notice(const std::string& text) {
        std::fprintf(stderr, "kuvo: %s\n", text.c_str());
        Show(text);
    }

    // A short message in the title for a few seconds, and on screen. A later one of the same
    // kind (its first word: "volume", "scale") takes the earlier one's place there.
    void Show(std::string text) {
        osd_.Post(text.substr(0, text.find(' ')), text, Clock::now());
        ShowInTitle(std::move(text));
    }

    void ShowInTitle(std::string text) {
        note_ = std::move(text);
        noteUntil_ = Clock::now() + NoteShown;
        UpdateTitle();
    }

    void UpdateTitle() {
        if (window_ == nullptr) return;
        std::string title = Title;
        if (Paused()) title += " - paused";
        if (userMuted_ || (options_.muteUnfocused && !focused_)) title += " - muted";
        if (!note_.empty() && Clock::now() < noteUntil_) {
            title += " - " + note_;
        } else {
            note_.clear();
        }
        if (title == shownTitle_) return;
        shownTitle_ = title;
        SDL_SetWindowTitle(window_, title.c_str());
    }

    // Full screen on the desktop's own mode, and back to the window exactly as it was. Without
    // a window manager nobody acts on the full-screen request, so the window itself then
    // covers the screen, and nobody else puts its size and place back afterwards.
    void ToggleFullscreen() {
        if (window_ == nullptr) return;
        if (fullscreen_) {
            if (coveringScreen_) {
                SDL_SetWindowBordered(window_, SDL_TRUE);
            } else {
                SDL_SetWindowFullscreen(window_, 0);
            }
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
            fullscreen_ = coveringScreen_ = false;
        } else {
            SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
            SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
            EnterFullscreen();
            fullscreen_ = true;
        }
        Redraw();
    }

    void EnterFullscreen() {
        SDL_Rect screen{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetDisplayBounds(display, &screen) != 0) return;
        if (WindowIsManaged(window_)) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        coveringScreen_ = true;
    }

    // Shows the picture when the program presented something new since it was last shown.
    // Returns whether it presented one.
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
        int width = 0;
        int height = 0;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
        // The viewport follows the window's size as it is now; one left from before a change
        // of size would shift and crop the picture.
        SDL_RenderSetViewport(renderer_, nullptr);
        const PictureRect place = PlacePicture(width, height, options_.scaling);
        const SDL_Rect to{place.x, place.y, place.width, place.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        help_.Draw(renderer_, to.x, to.y, to.w, to.h);
        osd_.Draw(renderer_, to.x, to.y, height, Clock::now());
        SDL_RenderPresent(renderer_);
    }

    // The picture's scale after the window changed size, on screen.
    void TellScale() {
        int width = 0;
        int height = 0;
        if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
            return;
        const int percent = PlacePicture(width, height, options_.scaling).width * 100 / 640;
        if (shownScalePercent_ != 0 && percent != shownScalePercent_)
            osd_.Post("scale", Osd::ScaleText(percent), Clock::now());
        shownScalePercent_ = percent;
    }

    HostOptions options_;
    Machine machine_;
    SoundSystem sound_;  // the timer and interrupt controller, and the chips once audio opens
    Recorder recorder_;
    Gamepads gamepads_;
    TestPad testPad_;
    static constexpr std::size_t SaidKept = 2048;
    std::string said_;
    int scale_ = 1;             // the window's whole scale
    bool scaleChosen_ = false;  // asked for, or stepped: remembered as such, not as "largest"
    Osd osd_;
    HelpOverlay help_;
    int shownScalePercent_ = 0;  // of the picture, as last told
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoUp_ = false;
    bool saidNoDisplay_ = false;
    bool saidNoSound_ = false;
    int idlePolls_ = 0;  // keyboard calls in a row that found nothing new
    bool fullscreen_ = false;
    bool coveringScreen_ = false;  // full screen without a window manager: a bare window
    int windowedWidth_ = 640;
    int windowedHeight_ = 480;
    int windowedX_ = SDL_WINDOWPOS_CENTERED;
    int windowedY_ = SDL_WINDOWPOS_CENTERED;
    bool focused_ = true;
    bool userMuted_ = false;
    bool pausedByUser_ = false;
    bool pausedByFocus_ = false;
    std::string note_;
    Clock::time_point noteUntil_{};
    std::string shownTitle_;
    std::uint64_t shownChanges_ = ~0ull;
    std::uint32_t shownPalette_ = 0;
    bool shownGraphics_ = false;
    std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(640 * 480, 0);
    Clock::time_point nextFrame_{};
};

}  // namespace

int RunOnSdlHost(int (*program)(), const HostOptions& options) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "kuvo: SDL: %s\n", SDL_GetError());
        return 1;
    }
    int code = 0;
    std::string said;
    {
        SdlHost host(options);
        host.StartSound();
        host.StartGamepads();
        try {
            code = program();
        } catch (const ProgramExit& exit) {
            code = exit.code;
        }
        host.TellNoSound(FinishOpeningSound());
        host.FinishCaptures();
        CloseSound();
        if (code == ErrorFileRead) {
            if (auto fault = DataFileFault()) ReportError(*fault);
        }
        said = host.ProgramOutput();
    }
    if (options.errorDialog && code != 0) {
        ShowErrorDialog(ErrorDialogText(said, ReportedErrors(), DataFolders()));
    }
    // Once started, the audio library is left to the end of the process (see CloseSound).
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        SDL_Quit();
    } else {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    return code;
}

}  // namespace platform
