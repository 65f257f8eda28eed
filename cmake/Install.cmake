# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts where, and the Debian package CPack makes of it.
#
# The layout follows the FHS under CMAKE_INSTALL_PREFIX: the game and its tools in bin/, the data
# in share/kuvo (which the game searches), the desktop entry, metainfo, icons and manual page
# where desktops and man look for them. KUVO_DEB_LAYOUT=ON (set by `make deb`) adds what a
# Debian package carries instead of the plain licence: a copyright file, a compressed changelog
# and manual page.
include(GNUInstallDirs)

option(KUVO_DEB_LAYOUT "Install as a Debian package wants it (compressed pages, copyright)" OFF)

# One application id, used for the desktop entry, the metainfo and the icons.
set(KUVO_APP_ID io.github.kuvogame.kuvo)
set(KUVO_HOMEPAGE https://github.com/kuvogame/kuvo)
set(KUVO_PICTURES https://raw.githubusercontent.com/kuvogame/kuvo/main/docs)
set(KUVO_MAINTAINER "The Kuvo developers <kuvo@users.noreply.github.com>")
set(KUVO_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/kuvo)

set(packaging_src ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

include(${CMAKE_CURRENT_LIST_DIR}/ReleaseDate.cmake)

configure_file(${packaging_src}/kuvo.desktop.in ${packaging_out}/${KUVO_APP_ID}.desktop @ONLY)
configure_file(${packaging_src}/kuvo.metainfo.xml.in ${packaging_out}/${KUVO_APP_ID}.metainfo.xml
               @ONLY)
# The game's manual page, and one page for the four tools under each tool's name.
set(man_out ${packaging_out}/man)
configure_file(${packaging_src}/kuvo.6.in ${man_out}/kuvo.6 @ONLY)
configure_file(${packaging_src}/kuvo-tools.1.in ${man_out}/kuvo-tools.1 @ONLY)
set(tool_pages kuvo-datatool.1 kuvo-fontgen.1 kuvo-bgmc.1 kuvo-bgmplay.1)

# The game and the tools. The tools get names that say whose they are.
if(TARGET kuvo)
  install(TARGETS kuvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# target:installed name; the font tool has been built as kuvo_fontgen as well as fontgen.
set(kuvo_tools "")
set(installed_targets kuvo kuvo_data_graphics kuvo_data_fonts kuvo_data_music kuvo_icons)
foreach(pair bgmplay:kuvo-bgmplay bgmc:kuvo-bgmc fontgen:kuvo-fontgen kuvo_fontgen:kuvo-fontgen
             kuvodat:kuvo-datatool)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 target)
  list(GET pair 1 installed)
  if(TARGET ${target} AND NOT installed IN_LIST kuvo_tools)
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME ${installed})
    list(APPEND kuvo_tools ${installed})
    list(APPEND installed_targets ${target})
  endif()
endforeach()
# install(TARGETS) strips on request (cmake --install --strip, CPACK_STRIP_FILES), renamed
# programs do not; and neither drops the compiler's notes, as Debian's strip does.
if(TARGET kuvo)
  list(APPEND kuvo_tools kuvo)
endif()
if(kuvo_tools AND CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(tool ${kuvo_tools})
        set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${tool}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                --remove-section=.note --strip-unneeded \${path}
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# The data the build made, beside the executable in the build tree.
install(FILES ${KUVO_RUN_DIR}/KUVO.DAT ${KUVO_RUN_DIR}/Ascii.Fnt ${KUVO_RUN_DIR}/GHan10.Fnt
              ${KUVO_RUN_DIR}/Kuvo.BGM ${KUVO_RUN_DIR}/FONTS-LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kuvo)

# The desktop's view of the game.
install(FILES ${packaging_out}/${KUVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${KUVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(TARGET kuvo_icons)
  foreach(size ${KUVO_ICON_SIZES})
    install(FILES ${KUVO_ICON_DIR}/${size}x${size}/kuvo.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${KUVO_APP_ID}.png)
  endforeach()
endif()

set(docdir ${CMAKE_INSTALL_DATADIR}/doc/kuvo)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${docdir})
if(KUVO_DEB_LAYOUT)
  # Debian keeps manual pages and changelogs compressed, without a time stamp in the gzip header
  # so the package builds the same twice.
  find_program(KUVO_GZIP gzip REQUIRED)
  set(compressed ${man_out}/kuvo.6.gz ${man_out}/kuvo-tools.1.gz ${packaging_out}/changelog.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${KUVO_GZIP} -9 -n -c ${man_out}/kuvo.6 > ${man_out}/kuvo.6.gz
    COMMAND ${KUVO_GZIP} -9 -n -c ${man_out}/kuvo-tools.1 > ${man_out}/kuvo-tools.1.gz
    COMMAND ${KUVO_GZIP} -9 -n -c ${packaging_src}/changelog > ${packaging_out}/changelog.gz
    DEPENDS ${man_out}/kuvo.6 ${man_out}/kuvo-tools.1 ${packaging_src}/changelog
    COMMENT "Compressing the manual pages and the changelog")
  add_custom_target(kuvo_compressed_docs ALL DEPENDS ${compressed})
  install(FILES ${packaging_out}/changelog.gz DESTINATION ${docdir})
  set(man_suffix .gz)

  # The copyright file names Unifont's holders for the fonts made from it.
  if(NOT KUVO_UNIFONT_COPYRIGHT)
    set(KUVO_UNIFONT_COPYRIGHT /usr/share/doc/unifont/copyright)
  endif()
  if(KUVO_HANGUL_FONT AND KUVO_UNIFONT_HEX AND NOT KUVO_HANGUL_FONT STREQUAL KUVO_UNIFONT_HEX)
    message(FATAL_ERROR "packaging/copyright.in speaks of Unifont's glyphs only; with "
                        "KUVO_HANGUL_FONT=${KUVO_HANGUL_FONT} it needs that font's holders too")
  endif()
  file(STRINGS ${KUVO_UNIFONT_COPYRIGHT} unifont_lines)
  set(KUVO_UNIFONT_HOLDERS "")
  foreach(line ${unifont_lines})
    if(KUVO_UNIFONT_HOLDERS AND NOT line MATCHES "^[ \t]")
      break()
    endif()
    if(KUVO_UNIFONT_HOLDERS OR line MATCHES "^Copyright:")
      string(APPEND KUVO_UNIFONT_HOLDERS "${line}\n")
    endif()
  endforeach()
  string(STRIP "${KUVO_UNIFONT_HOLDERS}" KUVO_UNIFONT_HOLDERS)
  if(NOT KUVO_UNIFONT_HOLDERS)
    message(FATAL_ERROR "no Copyright field in ${KUVO_UNIFONT_COPYRIGHT}")
  endif()
  configure_file(${packaging_src}/copyright.in ${packaging_out}/copyright @ONLY)
  install(FILES ${packaging_out}/copyright DESTINATION ${docdir})
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${docdir})
  set(man_suffix "")
endif()
install(FILES ${man_out}/kuvo.6${man_suffix} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
set(tool_links "")
foreach(page ${tool_pages})
  file(CREATE_LINK kuvo-tools.1${man_suffix} ${man_out}/${page}${man_suffix} SYMBOLIC)
  list(APPEND tool_links ${man_out}/${page}${man_suffix})
endforeach()
install(FILES ${man_out}/kuvo-tools.1${man_suffix} ${tool_links}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What `make install` and `make deb` build: what is installed, without the tests and benchmarks.
if(KUVO_DEB_LAYOUT)
  list(APPEND installed_targets kuvo_compressed_docs)
endif()
add_custom_target(kuvo_installed)
foreach(target ${installed_targets})
  if(TARGET ${target})
    add_dependencies(kuvo_installed ${target})
  endif()
endforeach()

# The Debian package: `make deb`, or cpack -G DEB in a tree configured for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kuvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KUVO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quarter-view role-playing map scroller in Korean")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kuvo raises a random isometric height map and puts a party of three on it:
the arrow keys walk the leader and the other two follow. Its command menu is
all in Hangul, drawn by the program's own glyph composer, and its music is
played on an emulated OPL2 FM chip.
.
The package also holds the tools that paint the graphics, fit the fonts and
compile and play the song.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KUVO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
