# The tests of the Windows build, run under wine (the toolchain's cross-compiling
# emulator): the unit tests but those of what Windows does not build (the board) or does
# otherwise (the POSIX file store, whose Windows one has its own table of cases); and the
# end-to-end tests that hold the Windows programs against the desktop's build.
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/windows/*_test.cpp)
# POSIX-only: the POSIX file store's cases, the settings file's safety under fork and
# signals, and the scratch copy's FIFOs and environment.
list(FILTER UNIT_TEST_SOURCES EXCLUDE REGEX
     "/(board_[a-z_]+|posix_file_store|settings_file_safety|scratch_copy)_test\\.cpp$")
add_executable(trench_tests ${UNIT_TEST_SOURCES}
               ${PROJECT_SOURCE_DIR}/src/platform/web/key_codes.cpp)
trench_folders(trench_tests platform/web)
target_include_directories(trench_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(trench_tests PRIVATE trench_runner trench_settings trench_sdl trench_submit
                      PkgConfig::SDL2 PkgConfig::PNG GTest::gtest GTest::gtest_main)
target_compile_definitions(trench_tests PRIVATE TRENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                           TRENCH_BUILD_SHARE="${TRENCH_BUILD_SHARE}")
add_dependencies(trench_tests build_share)
include(GoogleTest)
# Skipped by name: cases of POSIX behaviour (the XDG folders and names written with "/",
# the share folder under ../share, permissions kept and symbolic links followed, which
# wine's files cannot show) and of the board, which Windows does not build; the Windows
# ones are in tests/windows.
set(POSIX_ONLY_TESTS
    Folders.TheXdgVariablesWhenAbsoluteElseTheHomeFolder
    Folders.TheShareFolderIsBesideTheProgramInstalledOrInTheBuildFolder
    FilesTest.ReplacementKeepsPermissionsAndFollowsALink
    Settings.TheBoardAndTheGameKeepTheirOwnRows)
list(JOIN POSIX_ONLY_TESTS ":" skipped)
gtest_discover_tests(trench_tests DISCOVERY_TIMEOUT 120 TEST_FILTER "-${skipped}")

# The Windows programs against the desktop's build, byte for byte (skipped, 77, without
# one); TRENCH_BUILD_DIR names the desktop's build folder when it is not build/.
set(TRENCH_DESKTOP_BUILD "$ENV{TRENCH_BUILD_DIR}")
if(NOT TRENCH_DESKTOP_BUILD)
  set(TRENCH_DESKTOP_BUILD ${PROJECT_SOURCE_DIR}/build)
endif()
add_test(NAME e2e.windows_replay
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/windows_replay.sh ${PROJECT_BINARY_DIR}
                 ${PROJECT_SOURCE_DIR} ${TRENCH_WINDOWS_PREFIX} ${TRENCH_DESKTOP_BUILD})
set_tests_properties(e2e.windows_replay PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
# The window game under wine on a virtual X server, its tape replayed by the desktop's build.
add_test(NAME e2e.windows_window
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/windows_window.sh ${PROJECT_BINARY_DIR}
                 ${PROJECT_SOURCE_DIR} ${TRENCH_WINDOWS_PREFIX} ${TRENCH_DESKTOP_BUILD})
set_tests_properties(e2e.windows_window PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
