#include "game/Game.h"
#include "platform/SdlHost.h"

int main() {
    return platform::RunOnSdlHost(&ProgramEntry);
}
