// The program: entry, start-up, main loop and shutdown.
#pragma once

#include <cstdint>

extern std::uint16_t TurnIndex;
extern std::uint16_t QuitRequest;

void StartUp();
void MainLoop();
void ShutDown();

// The whole run: sound detection, start-up, main loop, shutdown. Returns the exit code.
int ProgramEntry();
