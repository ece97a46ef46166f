# Runs PROGRAM [OPTIONS...] FOLDER and fails unless it ends with exit code EXIT and its output matches MATCH.
# cmake -DPROGRAM=... [-DOPTIONS=--plugin;VelmoraDormant.dll] -DFOLDER=... -DEXIT=0 -DMATCH=regex -P expect_exit.cmake
execute_process(COMMAND ${PROGRAM} ${OPTIONS} ${FOLDER} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code STREQUAL "${EXIT}")
  message(FATAL_ERROR "${PROGRAM} ${FOLDER}: exit code ${code}, wanted ${EXIT}")
endif()
if(DEFINED MATCH AND NOT "${out}${err}" MATCHES "${MATCH}")
  message(FATAL_ERROR "${PROGRAM} ${FOLDER}: the output does not say \"${MATCH}\"")
endif()
