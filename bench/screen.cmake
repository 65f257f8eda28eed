# SPDX-License-Identifier: GPL-2.0-or-later
kuvo_add_bench(bench_screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_bench.cpp LIBS kuvo_game)
add_dependencies(bench_screen kuvo_data_graphics)
