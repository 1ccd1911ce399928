# Plays the tutorial and every level of one mode with the autopilot, in a fresh data directory,
# and fails naming each level that failed and why.
#   cmake -DSB_SCHOOLBUS=<program> -DSB_MODE=<mode> -DSB_WORK=<scratch dir> -P RunAutopilotCampaign.cmake
if(SB_MODE STREQUAL "passenger")
  set(count 15)
else()
  set(count 10)
endif()
set(levels "")
foreach(n RANGE 1 ${count})
  list(APPEND levels --level ${SB_MODE}:${n})
endforeach()
file(REMOVE_RECURSE ${SB_WORK})
file(MAKE_DIRECTORY ${SB_WORK})
# Long frames keep the campaign quick; the physics still steps every 0.02 s.
execute_process(COMMAND ${SB_SCHOOLBUS} --headless --autopilot ${levels} --data-dir ${SB_WORK}/data
                        --frame-dt 0.05 --seed 1
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT status EQUAL 0)
  string(REGEX MATCHALL "(failed|too tight)[^\n]*" failures "${out}")
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "the autopilot did not complete every ${SB_MODE} level (status ${status}):\n  ${failures}\n${err}")
endif()
file(REMOVE_RECURSE ${SB_WORK})
