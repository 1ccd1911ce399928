# Plays one level (or the tutorial) with the autopilot and fails naming it and why.
#   cmake -DSB_SCHOOLBUS=<program> -DSB_LEVEL=<mode:n | tutorial> -DSB_WORK=<scratch dir>
#         -P RunAutopilotCampaign.cmake
# Each level runs in a process of its own, so CTest spreads the levels over the machine's
# cores. A level starts from a saved game in which the tutorial is done and the level's mode
# and the level are open, as after playing everything before it; the tutorial starts from a
# fresh game and is followed by passenger level 1, the level it leads to.
file(REMOVE_RECURSE ${SB_WORK})
file(MAKE_DIRECTORY ${SB_WORK})
set(data ${SB_WORK}/data)
if(SB_LEVEL STREQUAL "tutorial")
  set(level passenger:1)
else()
  set(level ${SB_LEVEL})
  string(REPLACE ":" ";" parts ${SB_LEVEL})
  list(GET parts 0 mode)
  list(GET parts 1 number)
  string(SUBSTRING ${mode} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${mode} 1 -1 rest)
  set(Mode ${first}${rest})
  # As a save after playing every level before this one: those completed, all up to it open.
  set(entries "Tutorial=1" "${Mode}ModeIsLock=0")
  foreach(k RANGE 1 ${number})
    list(APPEND entries "${Mode}Level${k}IsLocked=0")
    if(k LESS number)
      list(APPEND entries "${Mode}Level${k}IsCompleted=1")
    endif()
  endforeach()
  set(save "")
  foreach(entry IN LISTS entries)
    string(REPLACE "=" ";" kv ${entry})
    list(GET kv 0 key)
    list(GET kv 1 value)
    string(APPEND save "{\"op\":\"store_set\",\"key\":\"${key}\",\"int\":${value}}\n")
  endforeach()
  string(APPEND save "{\"op\":\"quit\"}\n")
  file(WRITE ${SB_WORK}/save.jsonl "${save}")
  execute_process(COMMAND ${SB_SCHOOLBUS} --headless --automation --data-dir ${data}
                  INPUT_FILE ${SB_WORK}/save.jsonl RESULT_VARIABLE status OUTPUT_QUIET
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SB_LEVEL}: the saved game could not be prepared:\n${err}")
  endif()
endif()
# Long frames keep the run quick; the physics still steps every 0.02 s.
execute_process(COMMAND ${SB_SCHOOLBUS} --headless --autopilot --level ${level}
                        --data-dir ${data} --frame-dt 0.05 --seed 1
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
string(REGEX MATCHALL "too tight[^\n]*" tight "${out}")
if(SB_LEVEL STREQUAL "tutorial" AND NOT out MATCHES "tutorial completed,")
  message(FATAL_ERROR "tutorial: not completed")
endif()
if(NOT status EQUAL 0)
  string(REGEX MATCHALL "failed [^\n]*" failures "${out}")
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "${SB_LEVEL}: the autopilot did not complete it (status ${status}):\n  ${failures}")
endif()
if(tight)
  message(FATAL_ERROR "${SB_LEVEL}: ${tight}")
endif()
file(REMOVE_RECURSE ${SB_WORK})
