// SPDX-License-Identifier: GPL-2.0-or-later
// Cost of the text a player sees most: the status window's five outlined lines, drawn every
// frame while they live, and one pass of the command menu (draw, then select with Enter).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/HeadlessHost.h"
#include "platform/KeyboardBuffer.h"
#include "screen/VirtualScreen.h"
#include "text/Fonts.h"
#include "text/TextDrawing.h"
#include "windows/MenuWindow.h"

namespace {

// The fonts are read from the folder the build writes them to.
class TextScene {
  public:
    TextScene() {
        std::filesystem::current_path(KUVO_RUN_DIR);
        LoadFonts();
        SetTextStyle(GradientStyle);
        AllocateVirtualScreen();
        ClearScreen(0);
    }
    ~TextScene() { FreeVirtualScreen(); }
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;

    platform::HeadlessHost host;
};

void StatusTexts(benchmark::State& state) {
    TextScene scene;
    const MenuText lines[] = {
        MenuText("\xB7\xA1    \x9F\x71 \x3A \x90\x61\x8B\x61\x91\x41"),  // 이    름 : 나그네
        MenuText("\xC1\x41    \x9D\x62 \x3A   100%"),                    // 체    력 :   100%
        MenuText("\xA0\x61    \x9D\x62 \x3A    50%"),                    // 마    력 :    50%
        MenuText("\x9D\x41    \xA5\x49 \x3A     10"),                    // 레    벨 :     10
        MenuText("\x89\x77 \xD0\xF1 \xC3\xA1 \x3A   5000"),              // 경 험 치 :   5000
    };
    const std::uint8_t colours[] = {160, 56, 56, 56, 56};
    const std::uint16_t rows[] = {144, 176, 192, 208, 224};
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) DrawText(256, rows[i], lines[i], colours[i], true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(StatusTexts)->Unit(benchmark::kMicrosecond);

void CommandMenuDrawAndSelect(benchmark::State& state) {
    TextScene scene;
    MenuWindow menu(30, 19, 10, 152, 100, 80, 5);
    menu.SetLine(
        1, MenuText(" \xB7\xA1 \x89\x41\xB7\xB1\xB7\x65 \xA2\xA9\x8C\x61 "));  //  이 게임은 뭘까
    menu.SetLine(
        2, MenuText(" \x93\x77\x9D\x62\xC3\xA1\x9F\x69  \xA5\xA1\xB8\x61 "));  //  능력치를  보자
    menu.SetLine(
        3, MenuText(" \xB5\xB3\xAD\x65\xB7\x69  \xA4\x61\x8E\x81\xB8\x61 "));  //  옵션을  바꾸자
    menu.SetLine(
        4, MenuText(" \xAF\xA1\xB8\xF1\xB7\x69  \xA4\x61\x8E\x85\x94\x61 "));  //  시점을  바꾼다
    menu.SetLine(
        5, MenuText(" \x89\x41\xB7\xB1\xB7\x69  \x8F\x7B\x90\x85\x94\x61 "));  //  게임을  끝낸다
    menu.DisableLine(3);
    for (auto _ : state) {
        scene.host.PushKey(13, platform::scan::Enter);
        menu.Draw();
        benchmark::DoNotOptimize(menu.Select(1));
    }
}
BENCHMARK(CommandMenuDrawAndSelect)->Unit(benchmark::kMicrosecond);

}  // namespace
