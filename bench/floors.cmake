# SPDX-License-Identifier: GPL-2.0-or-later
# The floors the game is measured against (bench/scripts/floors.py runs them side by side with
# the game): SDL programs that do only what the game cannot do without.
if(KUVO_SDL)
  pkg_check_modules(KUVO_FLOOR_SDL2 REQUIRED IMPORTED_TARGET sdl2)
  set(floors ${CMAKE_CURRENT_LIST_DIR}/floors)
  add_executable(floor_song ${floors}/SongFloor.cpp)
  target_link_libraries(floor_song PRIVATE bgmplay_chain kuvo_music PkgConfig::KUVO_FLOOR_SDL2)
  target_include_directories(floor_song PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(floor_song PRIVATE KUVO_RUN_DIR="${KUVO_RUN_DIR}")
  add_dependencies(floor_song kuvo_data_music)
  add_executable(floor_window ${floors}/WindowFloor.cpp)
  target_link_libraries(floor_window PRIVATE PkgConfig::KUVO_FLOOR_SDL2)
  add_executable(floor_nodisplay ${floors}/NoDisplayFloor.cpp)
  target_link_libraries(floor_nodisplay PRIVATE PkgConfig::KUVO_FLOOR_SDL2)
  add_library(floor_present_probe MODULE ${floors}/PresentProbe.cpp)
  target_link_libraries(floor_present_probe PRIVATE PkgConfig::KUVO_FLOOR_SDL2 ${CMAKE_DL_LIBS})
endif()
