// The program: entry, start-up, main loop and shutdown, and the game world's shared state.
#pragma once

#include <cstdint>

constexpr std::int16_t QuitCode = 27;

extern std::uint16_t ViewpointIndex;
extern std::uint16_t TurnIndex;
extern std::uint16_t QuitRequest;

void StartUp();
void MainLoop();
void ShutDown();

// The whole run: detection, start-up, main loop, shutdown. Returns the exit code.
int ProgramEntry();
