# The game: every folder but engine/, tests/ and bench/.
set(GAME_DIRS shell inventory scenekit frontend story ship planet aids)
set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND GAME_SOURCES ${dir_sources})
endforeach()
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")

# Translations are compiled into the executable, so no file path is ever built at run time.
# One file per part of the game (shell/translations/*.json), joined into one table.
file(GLOB TRANSLATIONS_JSON CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shell/translations/*.json)
set(TRANSLATIONS_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/translations_data.cpp)
add_custom_command(
  OUTPUT ${TRANSLATIONS_CPP}
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_CURRENT_SOURCE_DIR}/shell/translations -DOUTPUT=${TRANSLATIONS_CPP} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_text.cmake
  DEPENDS ${TRANSLATIONS_JSON} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_text.cmake)

add_library(game STATIC ${GAME_SOURCES} ${TRANSLATIONS_CPP})
target_include_directories(game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(game PUBLIC engine)

add_executable(talvex shell/main.cpp)
target_link_libraries(talvex PRIVATE game)
set_target_properties(talvex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_definitions(game PRIVATE TALVEX_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_definitions(talvex PRIVATE TALVEX_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
