# SPDX-License-Identifier: GPL-2.0-or-later
# The audio chain: PIT, interrupt controller, BIOS clock, OPL2 (AdPlug's Nuked OPL3 emulator or
# MAME's fmopl, CEmuopl), the Sound Blaster DSP, and the heap budget.
pkg_check_modules(ADPLUG REQUIRED IMPORTED_TARGET adplug)
target_sources(kuvo_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Pit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BiosClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Opl2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundBlasterDsp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundCard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DcBlocker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeapBudget.cpp)
target_link_libraries(kuvo_platform PUBLIC PkgConfig::ADPLUG)

# The audio device: SDL is needed for it only.
if(KUVO_SDL)
  pkg_check_modules(KUVO_SDL2_AUDIO REQUIRED IMPORTED_TARGET sdl2)
  add_library(kuvo_sound_sdl ${CMAKE_CURRENT_LIST_DIR}/SoundSystemSdl.cpp)
  target_link_libraries(kuvo_sound_sdl PUBLIC kuvo_platform PRIVATE PkgConfig::KUVO_SDL2_AUDIO)
endif()
