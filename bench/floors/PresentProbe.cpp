// SPDX-License-Identifier: GPL-2.0-or-later
// Loaded into a program with LD_PRELOAD, notes when its first picture reaches the window: the
// CLOCK_MONOTONIC time of the first SDL_RenderPresent after a texture was uploaded, appended to
// the file $KUVO_PROBE_FILE as "picture <nanoseconds>". The measuring script starts its clock on
// the same clock just before it starts the program.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
bool Uploaded = false;
bool Reported = false;

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" void SDL_UnlockTexture(SDL_Texture* texture) {
    static const auto real = Next<void (*)(SDL_Texture*)>("SDL_UnlockTexture");
    real(texture);
    Uploaded = true;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    if (!Uploaded || Reported) return;
    Reported = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* file = std::getenv("KUVO_PROBE_FILE")) {
        if (std::FILE* out = std::fopen(file, "a")) {
            std::fprintf(out, "picture %lld\n",
                         static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
            std::fclose(out);
        }
    }
}
