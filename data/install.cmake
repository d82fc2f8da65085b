# What `cmake --install` puts under the prefix, as the build folder holds it too:
# the programs in bin/, beside them share/trench with the default title picture and
# score table, the desktop entry, the icons, the metainfo and the manual pages; and
# the .deb that CPack makes of it.
include(GNUInstallDirs)

set(TRENCH_APP_ID org.example.trench)
set(TRENCH_DATA ${PROJECT_SOURCE_DIR}/data)
set(TRENCH_BUILD_DATA ${PROJECT_BINARY_DIR}/data)

# The icons, drawn from the fighter's picture at the icon theme's usual sizes.
add_executable(make-icon ${TRENCH_DATA}/make_icon.cpp)
target_link_libraries(make-icon PRIVATE trench_game trench_png)
set(TRENCH_ICONS)
foreach(side 16 24 32 48 64 128 256)
  set(folder ${PROJECT_BINARY_DIR}/share/icons/hicolor/${side}x${side}/apps)
  add_custom_command(
    OUTPUT ${folder}/trench.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND make-icon ${side} ${folder}/trench.png
    DEPENDS make-icon)
  list(APPEND TRENCH_ICONS ${folder}/trench.png)
endforeach()

# The manual pages: the game's and trench-replay's options made from the list of
# settings, every page with the project's version, compressed as installed.
add_executable(make-man-page ${TRENCH_DATA}/make_man_page.cpp)
target_link_libraries(make-man-page PRIVATE trench_settings)
set(TRENCH_MAN_PAGES)
foreach(page trench.6 trench-replay.1 trench-headless.1 trench-picture.1 trench-tapegen.1
        trench-font-sheet.1 trench-board.1 trench-submit.1)
  configure_file(${TRENCH_DATA}/${page}.in ${TRENCH_BUILD_DATA}/${page}.template @ONLY)
  set(program game)
  if(page STREQUAL "trench-replay.1")
    set(program replay)
  elseif(page STREQUAL "trench-board.1")
    set(program board)
  endif()
  add_custom_command(
    OUTPUT ${TRENCH_BUILD_DATA}/${page} ${TRENCH_BUILD_DATA}/${page}.gz
    COMMAND make-man-page ${program} ${TRENCH_BUILD_DATA}/${page}.template ${TRENCH_BUILD_DATA}/${page}
    COMMAND gzip -9nkf ${TRENCH_BUILD_DATA}/${page}
    DEPENDS make-man-page ${TRENCH_BUILD_DATA}/${page}.template)
  list(APPEND TRENCH_MAN_PAGES ${TRENCH_BUILD_DATA}/${page})
endforeach()

configure_file(${TRENCH_DATA}/${TRENCH_APP_ID}.metainfo.xml.in
               ${TRENCH_BUILD_DATA}/${TRENCH_APP_ID}.metainfo.xml @ONLY)
add_custom_command(
  OUTPUT ${TRENCH_BUILD_DATA}/changelog.gz
  COMMAND gzip -9nc ${TRENCH_DATA}/changelog > ${TRENCH_BUILD_DATA}/changelog.gz
  DEPENDS ${TRENCH_DATA}/changelog)
add_custom_target(desktop_files ALL DEPENDS ${TRENCH_ICONS} ${TRENCH_MAN_PAGES}
                                            ${TRENCH_BUILD_DATA}/changelog.gz)

install(TARGETS trench trench-replay trench-headless trench-picture trench-tapegen
                trench-font-sheet trench-board trench-submit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/ql.pic ${PROJECT_SOURCE_DIR}/assets/scores.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/trench)
install(FILES ${TRENCH_DATA}/${TRENCH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TRENCH_BUILD_DATA}/${TRENCH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_BINARY_DIR}/share/icons DESTINATION ${CMAKE_INSTALL_DATADIR})
install(FILES ${TRENCH_BUILD_DATA}/trench.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(page trench-replay trench-headless trench-picture trench-tapegen trench-font-sheet
        trench-board trench-submit)
  install(FILES ${TRENCH_BUILD_DATA}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The board's replay process, which only the board starts.
install(TARGETS trench-board-replayer RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/trench)
# The score board as a system service (settings in /etc/trench/trench-board.conf).
# The program's path is the one installed to, known only when installing.
install(CODE "set(TRENCH_BOARD_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/trench-board\")
  configure_file(\"${TRENCH_DATA}/trench-board.service.in\"
                 \"${TRENCH_BUILD_DATA}/trench-board.service\" @ONLY)")
install(FILES ${TRENCH_BUILD_DATA}/trench-board.service DESTINATION lib/systemd/system)
install(FILES ${TRENCH_DATA}/copyright ${TRENCH_BUILD_DATA}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A sample site for nginx in front of the board: TLS, tapes' size, X-Forwarded-For.
install(FILES ${TRENCH_DATA}/nginx-trench-board.conf DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack in a build folder makes trench_VERSION_ARCH.deb.
# (scripts/package puts the programs in /usr/games, as Debian keeps games.)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trench)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: fly a fighter down a winding trench")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "The arrow keys steer a fighter down a trench of thirty sections drawn in\n"
       "perspective: every touch of a wall sounds a tone and costs shield energy.\n"
       "The score is the number of frames survived, and the five best are kept.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "The trench developers <maintainers@users.noreply.c-seed-59cafc78.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a board is first used, so no program names it among its libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcurl4)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
