// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for the game's exit when there is no display: an SDL program that starts SDL as the
// game does, finds no display, says so on standard output and ends with exit code 1.
//
//   floor_nodisplay
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return 1;
    bool display = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (display) {
        // SDL falls back to its offscreen driver without a display; that is none.
        const char* driver = SDL_GetCurrentVideoDriver();
        display = driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
                  std::strcmp(driver, "dummy") != 0;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!display) std::printf("no display\r\n");
    SDL_Quit();
    return display ? 0 : 1;
}
