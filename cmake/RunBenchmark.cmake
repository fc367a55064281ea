# Runs one benchmark executable and fails when it does not end with status 0
# or when one of its benchmarks reports an error: a benchmark that skips
# with an error still ends with status 0, so its results are read back.
#
#   cmake -DBENCH=<executable> -DOUT=<results.json> [-DBRIEF=ON] -P RunBenchmark.cmake
#
# BRIEF runs each benchmark once, to show that it runs, not how fast: the
# shortest minimum time, and TARKU_BENCH_BRIEF set for the benchmarks that
# fix their own iterations or time (bench/BenchBrief.h).
if(NOT BENCH OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DBENCH=<executable> -DOUT=<results.json> [-DBRIEF=ON] -P RunBenchmark.cmake")
endif()
get_filename_component(name "${BENCH}" NAME)
file(REMOVE "${OUT}")
set(args --benchmark_out=${OUT} --benchmark_out_format=json)
if(BRIEF)
  list(APPEND args --benchmark_min_time=0)
  set(ENV{TARKU_BENCH_BRIEF} 1)
endif()
execute_process(COMMAND "${BENCH}" ${args} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${name} ended with status ${status}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "${name} wrote no results")
endif()
file(READ "${OUT}" results)
string(JSON count ERROR_VARIABLE problem LENGTH "${results}" benchmarks)
if(problem)
  message(FATAL_ERROR "${name}: its results cannot be read: ${problem}")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${name} ran no benchmark")
endif()
set(failed "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON run_name GET "${results}" benchmarks ${i} name)
  string(JSON error ERROR_VARIABLE none GET "${results}" benchmarks ${i} error_occurred)
  if(error)
    string(JSON why ERROR_VARIABLE none GET "${results}" benchmarks ${i} error_message)
    list(APPEND failed "${run_name}: ${why}")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " lines)
  message(FATAL_ERROR "${name}: benchmarks reported an error:\n  ${lines}")
endif()
