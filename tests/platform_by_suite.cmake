# Writes OUTPUT, the ctest file that runs the real-kit tests of EXE one process per test
# suite: a start of the real kit (its libraries, GL, the sound device) costs more than most
# of its tests, and a run is bound by the processors. The suites in OWN_PROCESS (a list
# split by commas) run a process per test, as each of their tests needs a kit that
# nothing ran in before.
# Run with cmake -P after EXE is built; WORKDIR and MEDIA are passed on to the tests.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed: ${result}")
endif()
# The comments gtest adds (a parameter's value) may hold anything, brackets too.
string(REGEX REPLACE "[ \t]+#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

string(REPLACE "," ";" own_process "${OWN_PROCESS}")
set(out "")
# A suite whose test was skipped still passes with the rest: gtest's summary names the skip.
function(add_one name filter extra)
  string(APPEND out "add_test([==[${name}]==] \"${EXE}\" [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" "
    "FIXTURES_REQUIRED test_media LABELS platform "
    "ENVIRONMENT [==[SDL_AUDIODRIVER=dummy;TASVILE_MEDIA=${MEDIA}]==] ${extra})\n")
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST own_process)
      add_one("${suite}.*" "${suite}.*" "")
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND suite IN_LIST own_process)
    add_one("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}"
    "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${out}")
