# The tests that start threads, as one target: a ThreadSanitizer build
# (BELVOR_TSAN) builds only this and runs only the tests labelled "threads".
add_custom_target(belvor_thread_tests)

# belvor_add_qtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [THREADS])
# A QtTest executable run under ctest on the offscreen platform, so that no
# test needs a display. THREADS: the code under test starts threads, so the
# test is one of belvor_thread_tests.
#
# With BELVOR_UNIT_TESTS off the test is not built with the rest: the test
# command runs the unit and window tests in its sanitizer build, and so its
# plain build (the package's) needs only what the journeys and benchmarks run.
option(BELVOR_UNIT_TESTS "Build the unit and window tests with everything else" ON)
function(belvor_add_qtest name)
  cmake_parse_arguments(T "THREADS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(BELVOR_UNIT_TESTS)
    add_executable(${name} ${T_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;BELVOR_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};BELVOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QT_LOGGING_RULES=qt.qpa.*=false")
  if(T_THREADS)
    list(APPEND T_LABELS threads)
    add_dependencies(belvor_thread_tests ${name})
  endif()
  if(BELVOR_TSAN)
    # Forks are of helpers that exec at once (a private bus, a sound server).
    list(APPEND environment "TSAN_OPTIONS=die_after_fork=0 suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT 120
    ENVIRONMENT "${environment}")
endfunction()

# belvor_add_e2e(<name> <script>): an end-to-end journey, driven from a shell
# script against the real program under Xvfb; only in the plain build.
function(belvor_add_e2e name script)
  if(BELVOR_SANITIZE)
    return()
  endif()
  add_test(NAME ${name} COMMAND bash ${script})
  set_tests_properties(${name} PROPERTIES
    LABELS e2e
    TIMEOUT 300
    ENVIRONMENT "BELVOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin;BELVOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};BELVOR_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# belvor_add_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target, built only
# in a fuzz build (BELVOR_FUZZ, clang; see Warnings.cmake):
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBELVOR_FUZZ=ON
#   ninja -C build-fuzz <name>
function(belvor_add_fuzzer name)
  if(NOT BELVOR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
