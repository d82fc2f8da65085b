# The WebAssembly build under emcmake, included by the top-level CMakeLists.txt once the
# core, the headless platform and the runner's library are defined: trench-headless as
# trench-headless.js + .wasm, run by node in the current folder (node's own file system
# through NODERAWFS), without PNG frames.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR "The WebAssembly build is a Release build, not '${CMAKE_BUILD_TYPE}'")
endif()

target_sources(trench_runner PRIVATE src/runner/png_frames/none.cpp)

add_executable(trench-headless src/programs/trench_headless.cpp)
target_link_libraries(trench-headless PRIVATE trench_runner trench_settings)
target_link_options(trench-headless PRIVATE
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_wasm_binary.js")
set_target_properties(trench-headless PROPERTIES
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node_wasm_binary.js)

# The game in the browser (build-web/page: the page, trench.js and trench.wasm). The game's
# files are packed into it; the page itself is web/index.html and web/page.js.
set(TRENCH_PAGE_DIR ${PROJECT_BINARY_DIR}/page)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/packed_files.cpp
  COMMAND python3 -B ${PROJECT_SOURCE_DIR}/web/pack_files.py ${PROJECT_SOURCE_DIR}/assets/title.png
          ${PROJECT_SOURCE_DIR}/assets/scores.txt ${PROJECT_BINARY_DIR}/packed_files.cpp
  DEPENDS ${PROJECT_SOURCE_DIR}/web/pack_files.py ${PROJECT_SOURCE_DIR}/assets/make_title.py
          ${PROJECT_SOURCE_DIR}/assets/title.png ${PROJECT_SOURCE_DIR}/assets/scores.txt
  COMMENT "Packing ql.pic and scores.txt")
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(trench_web STATIC ${WEB_SOURCES} ${PROJECT_BINARY_DIR}/packed_files.cpp)
trench_folders(trench_web platform/web)
target_link_libraries(trench_web PUBLIC trench_platform)

# The blocking game loop waits through ASYNCIFY: each wait gives the browser its turn.
add_executable(trench src/programs/trench_page.cpp)
target_link_libraries(trench PRIVATE trench_web trench_app trench_settings)
target_link_options(trench PRIVATE
  -Os -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_trench_check_setting)
set_target_properties(trench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TRENCH_PAGE_DIR})

set(PAGE_FILES index.html page.js page_store.js page_touch.js page_board.js page_settings.js
               manifest.webmanifest)
foreach(page_file ${PAGE_FILES})
  add_custom_command(
    OUTPUT ${TRENCH_PAGE_DIR}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${page_file} ${TRENCH_PAGE_DIR}/
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${page_file})
  list(APPEND PAGE_OUTPUTS ${TRENCH_PAGE_DIR}/${page_file})
endforeach()

# The page's icons, drawn by the game's own code (run by node) at the sizes a web app's
# manifest asks for.
add_executable(page-icon web/page_icon.cpp)
target_link_libraries(page-icon PRIVATE trench_game)
target_link_options(page-icon PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_wasm_binary.js")
foreach(side 192 512)
  set(icon ${TRENCH_PAGE_DIR}/icon-${side}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND node $<TARGET_FILE:page-icon> ${side} ${PROJECT_BINARY_DIR}/icon-${side}.colours
    COMMAND python3 -B ${PROJECT_SOURCE_DIR}/web/write_icon.py
            ${PROJECT_BINARY_DIR}/icon-${side}.colours ${side} ${icon}
    DEPENDS page-icon ${PROJECT_SOURCE_DIR}/web/write_icon.py ${PROJECT_SOURCE_DIR}/assets/make_title.py
    COMMENT "Drawing the page's ${side} x ${side} icon")
  list(APPEND PAGE_OUTPUTS ${icon})
  list(APPEND KEPT_FILES icon-${side}.png)
endforeach()

# The service worker that keeps every file of the page for offline play, named by a hash
# of them all, so that each build replaces the last one's cache.
list(APPEND KEPT_FILES ${PAGE_FILES} trench.js trench.wasm)
set(SERVICE_WORKER ${TRENCH_PAGE_DIR}/service_worker.js)
add_custom_command(
  OUTPUT ${SERVICE_WORKER}
  COMMAND python3 -B ${PROJECT_SOURCE_DIR}/web/make_service_worker.py
          ${PROJECT_SOURCE_DIR}/web/service_worker.js ${TRENCH_PAGE_DIR} ${SERVICE_WORKER} ${KEPT_FILES}
  DEPENDS trench ${PAGE_OUTPUTS} ${PROJECT_SOURCE_DIR}/web/service_worker.js
          ${PROJECT_SOURCE_DIR}/web/make_service_worker.py
  COMMENT "Writing the page's service worker")
add_custom_target(page ALL DEPENDS ${PAGE_OUTPUTS} ${SERVICE_WORKER})

# For the tests of the offline copy: a second, real build of the page (build-web/page-other),
# the same game with one more function from the page, so that its trench.js and
# trench.wasm fit only each other; the rest of the page is the same files.
set(OTHER_PAGE_DIR ${PROJECT_BINARY_DIR}/page-other)
add_executable(trench-other ${PROJECT_SOURCE_DIR}/src/programs/trench_page.cpp
               ${PROJECT_SOURCE_DIR}/tests/browser/other_build.cpp)
target_link_libraries(trench-other PRIVATE trench_web trench_app trench_settings)
get_target_property(page_link_options trench LINK_OPTIONS)
target_link_options(trench-other PRIVATE ${page_link_options})
set_target_properties(trench-other PROPERTIES OUTPUT_NAME trench RUNTIME_OUTPUT_DIRECTORY ${OTHER_PAGE_DIR})
set(OTHER_OUTPUTS)
foreach(kept_file ${PAGE_FILES} icon-192.png icon-512.png)
  add_custom_command(
    OUTPUT ${OTHER_PAGE_DIR}/${kept_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${TRENCH_PAGE_DIR}/${kept_file} ${OTHER_PAGE_DIR}/
    DEPENDS ${TRENCH_PAGE_DIR}/${kept_file})
  list(APPEND OTHER_OUTPUTS ${OTHER_PAGE_DIR}/${kept_file})
endforeach()
add_custom_command(
  OUTPUT ${OTHER_PAGE_DIR}/service_worker.js
  COMMAND python3 -B ${PROJECT_SOURCE_DIR}/web/make_service_worker.py
          ${PROJECT_SOURCE_DIR}/web/service_worker.js ${OTHER_PAGE_DIR} ${OTHER_PAGE_DIR}/service_worker.js
          ${KEPT_FILES}
  DEPENDS trench-other ${OTHER_OUTPUTS} ${PROJECT_SOURCE_DIR}/web/service_worker.js
          ${PROJECT_SOURCE_DIR}/web/make_service_worker.py
  COMMENT "Writing the second test build's service worker")
add_custom_target(page-other ALL DEPENDS ${OTHER_OUTPUTS} ${OTHER_PAGE_DIR}/service_worker.js)
