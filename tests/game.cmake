set(GAME_TEST_SOURCES)
foreach(dir shell inventory scenekit frontend story ship planet aids)
  file(GLOB_RECURSE dir_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND GAME_TEST_SOURCES ${dir_tests})
endforeach()
if(GAME_TEST_SOURCES)
  add_executable(game_tests ${GAME_TEST_SOURCES})
  target_link_libraries(game_tests PRIVATE game GTest::gtest_main)
  # Some checks start the game itself, as a player would, more than once at a time.
  target_compile_definitions(game_tests PRIVATE TALVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TALVEX_BINARY="$<TARGET_FILE:talvex>")
  add_dependencies(game_tests talvex)
  gtest_discover_tests(game_tests DISCOVERY_TIMEOUT 60)
endif()

# Driver scripts: every tests/**/*.script plays through the headless game.
file(GLOB_RECURSE DRIVER_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.script)
foreach(script ${DRIVER_SCRIPTS})
  file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${script})
  add_test(NAME script/${name}
           COMMAND ${CMAKE_COMMAND} -DTALVEX=$<TARGET_FILE:talvex> -DSCRIPT=${script} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/scriptruns/${name} -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
endforeach()

# The game itself without a display: its own message, and only that.
add_test(NAME game/no_display
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:talvex> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/scriptruns/game_no_display
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/engine/no_display.cmake)
