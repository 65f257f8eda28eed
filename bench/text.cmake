# SPDX-License-Identifier: GPL-2.0-or-later
kuvo_add_bench(bench_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp LIBS kuvo_windows)
# Draws with the generated fonts.
add_dependencies(bench_text kuvo_data_fonts)
