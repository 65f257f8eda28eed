// SPDX-License-Identifier: GPL-2.0-or-later
// The program: entry, start-up, main loop and shutdown.
#pragma once

#include <cstdint>

extern std::uint16_t TurnIndex;
extern std::uint16_t QuitRequest;

void StartUp();
void MainLoop();
// One turn each for characters 1, 2 and 3, in that order; sets QuitRequest when one quits.
void TurnPass();
void ShutDown();

// The whole run: sound detection, start-up, main loop, shutdown. Returns the exit code.
int ProgramEntry();
