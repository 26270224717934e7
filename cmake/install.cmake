# What `cmake --install` puts under the prefix: the executable, the game's own files, the menu
# entry, the icon, the AppStream metainfo, the manual page and the licence and credits; and the
# Debian package made from the same rules (scripts/package.sh). Paths under the prefix are the
# GNU ones, so a packager's -DCMAKE_INSTALL_BINDIR=games (say) moves everything consistently.
include(GNUInstallDirs)

set(PITLANE_APP_ID org.pitlane.Pitlane)
set(PITLANE_GAME_FILES_DIR ${CMAKE_INSTALL_DATADIR}/pitlane)
set(PITLANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/pitlane)
option(PITLANE_DEBIAN_DOCS "Install the Debian copyright and changelog files (for the .deb)" OFF)
option(PITLANE_COMPRESS_MAN "Install the manual page gzip-compressed (as Debian packages do)" OFF)

# The executable finds its files through this path from its own folder, so the install can be
# moved or copied and nothing of the build machine is written into the program.
function(pitlane_prefix_path dir out)
  if(IS_ABSOLUTE ${dir})
    set(${out} ${dir} PARENT_SCOPE)
  else()
    set(${out} /prefix/${dir} PARENT_SCOPE)
  endif()
endfunction()
pitlane_prefix_path(${CMAKE_INSTALL_BINDIR} bin_path)
pitlane_prefix_path(${PITLANE_GAME_FILES_DIR} files_path)
file(RELATIVE_PATH PITLANE_DATA_FROM_BIN ${bin_path} ${files_path})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/app/game_files.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/src/app
             APPEND PROPERTY COMPILE_DEFINITIONS PITLANE_DATA_FROM_BIN="${PITLANE_DATA_FROM_BIN}")

# The manual page, from the built executable's --man.
set(man_page ${PROJECT_BINARY_DIR}/pitlane.6)
add_custom_command(OUTPUT ${man_page}
                   COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:pitlane> -DOUT=${man_page}
                           -P ${PROJECT_SOURCE_DIR}/cmake/write_man_page.cmake
                   DEPENDS pitlane ${PROJECT_SOURCE_DIR}/cmake/write_man_page.cmake
                   COMMENT "Writing the manual page pitlane.6 from pitlane --man" VERBATIM)
set(man_installed ${man_page})
if(PITLANE_COMPRESS_MAN)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(man_installed ${man_page}.gz)
  add_custom_command(OUTPUT ${man_installed}
                     COMMAND ${GZIP_PROGRAM} -9nkf ${man_page} DEPENDS ${man_page} VERBATIM)
endif()
add_custom_target(pitlane_man_page ALL DEPENDS ${man_installed})

# The code's licence, for the metainfo and the package's copyright: LICENSE's own words, the GNU
# GPL version 2 or 3 taken as "or later".
set(PITLANE_GPL_VERSION "")
set(PITLANE_PROJECT_LICENSE GPL-2.0-or-later)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
  if(license_text MATCHES "Version 3, 29 June 2007")
    set(PITLANE_GPL_VERSION 3)
  elseif(license_text MATCHES "Version 2, June 1991")
    set(PITLANE_GPL_VERSION 2)
  endif()
  if(PITLANE_GPL_VERSION)
    set(PITLANE_PROJECT_LICENSE GPL-${PITLANE_GPL_VERSION}.0-or-later)
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/data/${PITLANE_APP_ID}.metainfo.xml
               ${PROJECT_BINARY_DIR}/${PITLANE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS pitlane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/data/${PITLANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/${PITLANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${PITLANE_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor FILES_MATCHING PATTERN "*.png")
# The game's own files: the credits of every asset; and its folder even when nothing else is in
# it yet, which is how a run tells an installed copy from one started in the build tree.
install(DIRECTORY DESTINATION ${PITLANE_GAME_FILES_DIR})
set(PITLANE_CREDITS "")
foreach(name CREDITS.txt CREDITS CREDITS.md)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${name})
    set(PITLANE_CREDITS ${PROJECT_SOURCE_DIR}/${name})
    break()
  endif()
endforeach()
if(PITLANE_CREDITS)
  install(FILES ${PITLANE_CREDITS} DESTINATION ${PITLANE_GAME_FILES_DIR})
  install(FILES ${PITLANE_CREDITS} DESTINATION ${PITLANE_DOC_DIR})
endif()
# The Debian package carries the licence as its copyright file instead (below).
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE AND NOT PITLANE_DEBIAN_DOCS)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${PITLANE_DOC_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${PITLANE_DOC_DIR})

# The Debian package (scripts/package.sh runs cpack in a build of its own). It depends on the
# libraries the executable links (dpkg-shlibdeps finds them) and on the data packages the game
# reads at run time: the fonts, and every package the credits name in their package column.
set(PITLANE_DATA_PACKAGES fonts-dejavu-core)
if(PITLANE_CREDITS)
  file(STRINGS ${PITLANE_CREDITS} credit_rows REGEX "^[^|]+\\|[^|]+\\|")
  foreach(row IN LISTS credit_rows)
    string(REGEX REPLACE "^[^|]+\\| *([^| ]+) *\\|.*" "\\1" package "${row}")
    if(package MATCHES "^[a-z0-9][a-z0-9.+-]+$" AND NOT package STREQUAL "package")
      list(APPEND PITLANE_DATA_PACKAGES ${package})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES PITLANE_DATA_PACKAGES)
endif()
list(JOIN PITLANE_DATA_PACKAGES ", " data_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pitlane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pitlane developers <pitlane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "car-racing game with a garage, a career and free drive")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Race nine levels against two computer cars through checkpoints against the\nclock, earn money and unlock the next level; buy, upgrade, tune and paint\ncars in the garage; drive freely on an open map with a town, hills and a\nlake; play the side-switch arcade mini-game.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pitlane.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${data_depends}")
# The GL driver is loaded at run time, so dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# What Debian wants in the package's doc folder beside the licence: the machine-readable
# copyright and a changelog, both compressed as dpkg-buildpackage would.
if(PITLANE_DEBIAN_DOCS)
  if(NOT PITLANE_GPL_VERSION)
    message(FATAL_ERROR "The package needs LICENSE, the GNU GPL version 2 or 3, in the source "
                        "tree; for another licence write data/debian/copyright.in for it")
  endif()
  set(PITLANE_LICENSE_NAME GPL-${PITLANE_GPL_VERSION}+)
  get_filename_component(PITLANE_CREDITS_NAME "${PITLANE_CREDITS}" NAME)
  string(TIMESTAMP PITLANE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
                     COMMAND ${GZIP_PROGRAM} -9nkf ${PROJECT_BINARY_DIR}/debian/changelog
                     DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
  add_custom_target(pitlane_debian_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${PITLANE_DOC_DIR})
endif()
include(CPack)

if(PITLANE_TESTS)
  # Installs this build into a temporary prefix and runs the game from there with the source
  # tree hidden.
  add_test(NAME install COMMAND ${PROJECT_SOURCE_DIR}/tests/install/install_test.sh
                                ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
endif()
