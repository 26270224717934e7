# Writes pitlane.6 from the built executable's own --man, so the page and --help come from the
# one options table. Called at build time as: cmake -DEXE=... -DOUT=... [-DGZIP=ON] -P this file
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${EXE} --man OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "${EXE} --man failed (${rc})")
endif()
file(RENAME ${OUT}.tmp ${OUT})
