# Windows: the programs' resources (manifest, version, icon), the window programs in the
# GUI subsystem, the defaults beside the programs, and what the zip and the installer
# (scripts/windows) take from the build.
enable_language(RC)
set(TRENCH_WINDOWS_DATA ${PROJECT_SOURCE_DIR}/data/windows)

# The defaults beside the programs, as the zip and the installer lay them out.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/scores.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/scores.txt ${PROJECT_BINARY_DIR}/
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/scores.txt)
add_custom_target(defaults_beside_programs ALL DEPENDS ${PROJECT_BINARY_DIR}/scores.txt)

# The icon: the fighter at the sizes Windows shows, in one .ico.
add_executable(make-icon ${PROJECT_SOURCE_DIR}/data/make_icon.cpp)
target_link_libraries(make-icon PRIVATE trench_game trench_png)
add_executable(make-ico ${TRENCH_WINDOWS_DATA}/make_ico.cpp)
set(TRENCH_ICON_PICTURES)
foreach(side 16 24 32 48 64 128 256)
  set(picture ${PROJECT_BINARY_DIR}/icon/trench-${side}.png)
  add_custom_command(
    OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
    COMMAND make-icon ${side} ${picture}
    DEPENDS make-icon)
  list(APPEND TRENCH_ICON_PICTURES ${picture})
endforeach()
set(TRENCH_BUILD_ICON ${PROJECT_BINARY_DIR}/icon/trench.ico)
add_custom_command(
  OUTPUT ${TRENCH_BUILD_ICON}
  COMMAND make-ico ${TRENCH_BUILD_ICON} ${TRENCH_ICON_PICTURES}
  DEPENDS make-ico ${TRENCH_ICON_PICTURES})
add_custom_target(windows_icon ALL DEPENDS ${TRENCH_BUILD_ICON})

configure_file(${TRENCH_WINDOWS_DATA}/trench.rc.in ${PROJECT_BINARY_DIR}/trench.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/trench.rc PROPERTIES
                            OBJECT_DEPENDS "${TRENCH_BUILD_ICON};${TRENCH_WINDOWS_DATA}/trench.manifest")
set(TRENCH_WINDOWS_PROGRAMS trench trench-replay trench-headless trench-picture trench-tapegen
                            trench-font-sheet trench-submit)
foreach(program ${TRENCH_WINDOWS_PROGRAMS})
  target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/trench.rc)
  add_dependencies(${program} windows_icon)
endforeach()
# The window programs: the GUI subsystem (no console window of their own) and the icon.
foreach(program trench trench-replay)
  set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  target_compile_definitions(${program} PRIVATE $<$<COMPILE_LANGUAGE:RC>:TRENCH_ICON>)
endforeach()
