# Runs one driver script on a fresh store folder. A script may start with
#   #store FILE   a prepared store (beside the script) to start from
#   #args ...     extra command-line flags (a device model, a language)
# Its lines are read as UTF-8, as the driver reads them: a byte-order mark
# before the first line is skipped, and a header counts only at a line's start
# (read as bytes, any letter past ASCII would start a new line).
# Paths given by hand may be relative to where cmake was started.
foreach(var TALVEX SCRIPT WORK)
  if(NOT ${var})
    message(FATAL_ERROR "run_script.cmake needs -D${var}=...")
  endif()
  get_filename_component(${var} "${${var}}" ABSOLUTE)
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
file(STRINGS ${SCRIPT} prepared ENCODING UTF-8 REGEX "^#store ")
if(prepared)
  string(REGEX REPLACE "^#store +" "" prepared "${prepared}")
  file(COPY_FILE ${script_dir}/${prepared} ${WORK}/settings.json)
endif()
set(extra)
file(STRINGS ${SCRIPT} args_line ENCODING UTF-8 REGEX "^#args ")
if(args_line)
  string(REGEX REPLACE "^#args +" "" args_line "${args_line}")
  separate_arguments(extra UNIX_COMMAND "${args_line}")
endif()
execute_process(COMMAND ${TALVEX} --headless --store ${WORK} ${extra} --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script failed: ${SCRIPT} (${rc})")
endif()
