#include "game/Game.h"

#include <new>

#include "platform/Platform.h"
#include "screen/Display.h"
#include "screen/Keyboard.h"
#include "screen/VirtualScreen.h"

std::uint16_t ViewpointIndex = 1;
std::uint16_t TurnIndex = 0;
std::uint16_t QuitRequest = 0;

void StartUp() {
    platform::WriteStandardOutput("Initializing Map...\r\n");
    if (!AllocateVirtualScreen()) FatalExit("Virtual Buffer Allocation Error");
    SetGraphicsMode();
}

void MainLoop() {
    while (QuitRequest != QuitCode) {
        ClearScreen(0);
        PresentFrame();
        if (KeyAvailable()) {
            if (ReadKeyCode() == KeyEsc) QuitRequest = QuitCode;
        }
    }
}

void ShutDown() {
    SetTextMode();
    FreeVirtualScreen();
}

int ProgramEntry() {
    try {
        StartUp();
        MainLoop();
        ShutDown();
    } catch (const std::bad_alloc&) {
        platform::RunTimeError(platform::ErrorHeapOverflow);
    }
    return 0;
}
