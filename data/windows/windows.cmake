# Windows: the defaults beside the programs, as the zip and the installer lay them out.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/scores.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/scores.txt ${PROJECT_BINARY_DIR}/
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/scores.txt)
add_custom_target(defaults_beside_programs ALL DEPENDS ${PROJECT_BINARY_DIR}/scores.txt)
