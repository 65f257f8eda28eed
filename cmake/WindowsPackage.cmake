# SPDX-License-Identifier: GPL-2.0-or-later
# What the Windows build ships: one folder with kuvo.exe, the data files, README.txt (the
# manual page as plain text, after what is particular to Windows), the licences and the offer
# of the source; CPack packs it as a zip and as an NSIS installer that installs per user,
# without administrator rights, with a Start-menu entry and an uninstaller.
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseDate.cmake)
set(KUVO_HOMEPAGE https://github.com/kuvogame/kuvo)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(native_bin ${KUVO_NATIVE_BUILD}/bin)

configure_file(${PROJECT_SOURCE_DIR}/packaging/kuvo.6.in ${packaging_out}/kuvo.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README-windows.txt.in
               ${packaging_out}/README-windows.txt @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/SOURCE-OFFER.txt.in
               ${packaging_out}/SOURCE-OFFER.txt @ONLY)
# Plain text with Windows line ends, so that every editor there shows it as it is meant.
find_program(KUVO_GROFF groff REQUIRED)
add_custom_command(
  OUTPUT ${packaging_out}/README.txt
  COMMAND ${CMAKE_COMMAND} -DGROFF=${KUVO_GROFF} -DPAGE=${packaging_out}/kuvo.6
          -DHEAD=${packaging_out}/README-windows.txt -DOUT=${packaging_out}/README.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/ManualText.cmake
  DEPENDS ${packaging_out}/kuvo.6 ${packaging_out}/README-windows.txt
          ${CMAKE_CURRENT_LIST_DIR}/ManualText.cmake
  COMMENT "Writing README.txt from the manual page")
add_custom_target(kuvo_readme ALL DEPENDS ${packaging_out}/README.txt)

install(TARGETS kuvo RUNTIME DESTINATION .)
install(FILES ${native_bin}/KUVO.DAT ${native_bin}/Ascii.Fnt ${native_bin}/GHan10.Fnt
              ${native_bin}/Kuvo.BGM ${native_bin}/FONTS-LICENSE ${packaging_out}/README.txt
              ${packaging_out}/SOURCE-OFFER.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_NAME kuvo)
set(CPACK_PACKAGE_VENDOR Kuvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kuvo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kuvo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kuvo)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_DISPLAY_NAME Kuvo)
set(CPACK_NSIS_PACKAGE_NAME "Kuvo ${PROJECT_VERSION}")
set(CPACK_NSIS_URL_INFO_ABOUT ${KUVO_HOMEPAGE})
set(CPACK_NSIS_INSTALLED_ICON_NAME kuvo.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/platform/resources/kuvo.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/platform/resources/kuvo.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The installer template of our own: per user (CMake's asks for administrator rights).
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
include(CPack)
