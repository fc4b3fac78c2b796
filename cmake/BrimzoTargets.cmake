# Helpers that give every target of ours the same warnings and sanitizer flags.

set(BRIMZO_WARNINGS -Wall -Wextra -Werror)

# float-cast-overflow is not part of "undefined": a float out of an integer's range converts to
# INT_MIN on x86-64 but saturates on ARM, so the same game would differ between the two.
if(BRIMZO_SANITIZE)
  set(BRIMZO_SAN_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_compile_options(${BRIMZO_SAN_FLAGS})
  add_link_options(${BRIMZO_SAN_FLAGS})
endif()

# brimzo_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(brimzo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BRIMZO_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# brimzo_test(name SOURCES ... LIBS ...): one GoogleTest executable, its cases registered with CTest.
function(brimzo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BRIMZO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# brimzo_bench(name SOURCES ... LIBS ...): one Google Benchmark executable.
function(brimzo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BRIMZO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
