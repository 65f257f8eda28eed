# SPDX-License-Identifier: GPL-2.0-or-later
kuvo_add_bench(bench_music SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_bench.cpp LIBS bgmplay_chain)
# Plays the compiled song.
add_dependencies(bench_music kuvo_data_music)
