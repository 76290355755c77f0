# Starts PROGRAM (a game on the engine) where no display can be reached. It
# must say so at once on standard error, point at --headless and fail, rather
# than run on unseen; and its own message is the only line, with nothing that
# the video drivers' libraries print while SDL looks for a display (without
# XDG_RUNTIME_DIR, a Wayland library complains).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER --unset=XDG_RUNTIME_DIR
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
string(STRIP "${err}" lines)
string(REGEX MATCHALL "\n" breaks "${lines}")
if(breaks)
  message(FATAL_ERROR "without a display it printed more than its own line:\n${err}")
endif()
