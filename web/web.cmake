# The WebAssembly build under emcmake, included by the top-level CMakeLists.txt once the
# core, the headless platform and the runner's library are defined: trench-headless as
# trench-headless.js + .wasm, run by node in the current folder (node's own file system
# through NODERAWFS), without PNG frames.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR "The WebAssembly build is a Release build, not '${CMAKE_BUILD_TYPE}'")
endif()

target_sources(trench_runner PRIVATE src/runner/png_frames/none.cpp)

add_executable(trench-headless tools/trench_headless.cpp)
target_link_libraries(trench-headless PRIVATE trench_runner trench_settings)
target_link_options(trench-headless PRIVATE
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_wasm_binary.js")
set_target_properties(trench-headless PROPERTIES
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node_wasm_binary.js)
