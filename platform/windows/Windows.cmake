# SPDX-License-Identifier: GPL-2.0-or-later
# The SDL host on Windows: what differs from Linux (the process and its console, the user's
# folders, the window manager) and the executable's resources (icon, version, manifest).
# Built by scripts/build-windows.sh, which names the native tree whose tools painted the icons
# and drew the help's glyphs.
set(KUVO_NATIVE_BUILD "" CACHE PATH "Native build tree holding the data files, icons and glyphs")

target_sources(kuvo_sdlhost PRIVATE windows/ProcessWindows.cpp windows/WindowManagerWindows.cpp)
target_link_libraries(kuvo_sdlhost PRIVATE shell32)
# One kuvo.exe: the C and C++ run time and winpthreads go in with the libraries (all static).
target_link_options(kuvo_sdlhost INTERFACE -static)

set(native_icons ${KUVO_NATIVE_BUILD}/generated/icons)
set(window_icon ${KUVO_NATIVE_BUILD}/generated/platform/WindowIcon.h)
if(NOT EXISTS ${window_icon} OR NOT EXISTS ${native_icons}/256x256/kuvo.png)
  message(FATAL_ERROR "KUVO_NATIVE_BUILD=${KUVO_NATIVE_BUILD} holds no painted icons")
endif()
configure_file(${window_icon} ${CMAKE_BINARY_DIR}/generated/platform/WindowIcon.h COPYONLY)
target_compile_definitions(kuvo_sdlhost PRIVATE KUVO_HAVE_WINDOW_ICON)

# The notices and the F1 help are drawn with the game's glyphs, which kuvo_helpgen (a native
# tool, run on the native tree's fonts) wrote into a header.
set(help_glyphs ${KUVO_NATIVE_BUILD}/generated/platform/HelpGlyphs.h)
if(NOT EXISTS ${help_glyphs})
  message(FATAL_ERROR "KUVO_NATIVE_BUILD=${KUVO_NATIVE_BUILD} holds no help glyphs")
endif()
configure_file(${help_glyphs} ${CMAKE_BINARY_DIR}/generated/platform/HelpGlyphs.h COPYONLY)
target_compile_definitions(kuvo_sdlhost PRIVATE KUVO_HAVE_HELP_GLYPHS)

# The exe's icon: the sizes Explorer shows, from the same painting as the window icon.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(resources ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(icon_pngs "")
foreach(size 16 32 48 256)
  list(APPEND icon_pngs ${native_icons}/${size}x${size}/kuvo.png)
endforeach()
add_custom_command(
  OUTPUT ${resources}/kuvo.ico
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/windows/make-ico.py
          ${resources}/kuvo.ico ${icon_pngs}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/make-ico.py ${icon_pngs}
  COMMENT "Packing the icon"
  VERBATIM)
configure_file(windows/kuvo.rc.in ${resources}/kuvo.rc @ONLY)
configure_file(windows/kuvo.manifest ${resources}/kuvo.manifest COPYONLY)
set_source_files_properties(${resources}/kuvo.rc PROPERTIES
                            OBJECT_DEPENDS "${resources}/kuvo.ico;${resources}/kuvo.manifest")
# Resources in a static library would be left out of the link; an object library's objects are
# put on the executable's own link line.
add_library(kuvo_resources OBJECT ${resources}/kuvo.rc)
target_link_libraries(kuvo_sdlhost INTERFACE $<TARGET_OBJECTS:kuvo_resources>)
add_dependencies(kuvo_sdlhost kuvo_resources)
