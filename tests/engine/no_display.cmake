# Starts PROGRAM (a game on the engine) where no display can be reached. It
# must say so at once on standard error, point at --headless and fail, rather
# than run on unseen.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                        ${PROGRAM} --store ${WORK}
                TIMEOUT 20 RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "without a display it did not stop: ${rc}")
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "without a display it ended with status 0")
endif()
if(NOT err MATCHES "--headless")
  message(FATAL_ERROR "without a display it did not point at --headless:\n${err}")
endif()
