# One static library per module. Headers are included by their path from the
# source root ("common/auxi/Conversions.h"), so the module graph shows in
# every include line. Without SOURCES, a module takes every .cc file of its
# directory; GENERATED adds sources made at build time (scanners, grammars).
function(kelvor_module name)
  cmake_parse_arguments(M "" "" "SOURCES;GENERATED;DEPS" ${ARGN})
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  endif()
  list(APPEND M_SOURCES ${M_GENERATED})
  if(M_SOURCES)
    add_library(${name} STATIC ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    # A module of headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# A generated reader of the current directory: the bison grammar
# <grammar>.yy and the flex scanner <scanner>.ll, each with a prefix of its
# own. Appends the generated sources to the list named out. Generated code
# is not held to our warning level.
function(kelvor_generated_reader out grammar scanner)
  BISON_TARGET(${grammar}_grammar ${grammar}.yy ${CMAKE_CURRENT_BINARY_DIR}/${grammar}.cc
    DEFINES_FILE ${CMAKE_CURRENT_BINARY_DIR}/${grammar}.hh
    COMPILE_FLAGS "-Wall -Wno-yacc")
  FLEX_TARGET(${scanner}_scanner ${scanner}.ll ${CMAKE_CURRENT_BINARY_DIR}/${scanner}.cc)
  ADD_FLEX_BISON_DEPENDENCY(${scanner}_scanner ${grammar}_grammar)
  set(generated ${BISON_${grammar}_grammar_OUTPUTS} ${FLEX_${scanner}_scanner_OUTPUTS})
  set_source_files_properties(${generated}
    PROPERTIES COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-unused-parameter")
  set(${out} ${${out}} ${generated} PARENT_SCOPE)
endfunction()

# The compile settings every test program shares. The code under test is
# optimised as the program is, in the modules' libraries; the tests' own
# translation units compile at -O1, which halves their share of the build.
# The shared precompiled header is built with the same settings.
function(kelvor_test_settings name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  if(NOT name STREQUAL "kelvor_testsupport")
    target_precompile_headers(${name} REUSE_FROM kelvor_testsupport)
  endif()
endfunction()

# One GoogleTest program per tested module (every .cc of the test directory
# unless SOURCES is given); each test runs in its own process because much of
# the system's state is process-wide.
function(kelvor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  endif()
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_DEPS} kelvor_testsupport GTest::gtest GTest::gtest_main Threads::Threads)
  kelvor_test_settings(${name})
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KELVOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};KELVOR_BINARY_DIR=${PROJECT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 120)
endfunction()
