include(${CMAKE_CURRENT_LIST_DIR}/UnityBuild.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DependencyGraph.cmake)

# quillory_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# Static, or with QUILLORY_SHARED_LIBRARIES shared, in the build's one folder
# of libraries (CMakeLists.txt says why): each library is then linked once,
# not again into every program above it. A shared library names every
# library whose symbols it uses (--no-undefined), as a static one need not,
# and calls its own functions directly: the loader then looks up only what
# crosses libraries, which at every program start was thousands of names.
#
# In the debug test build the libraries of the folders QUILLORY_DEBUG_O1_FOLDERS
# names compile at -O1: the tests spend their time in the platform layer and
# the engine, where unoptimised each string access, iterator step and
# accessor is a call of its own. There -O1 nearly halves the tests' user CPU
# time, and their compiles, the tree's heaviest code, cost 2.8 times -O0's:
# paid once, where the tests pay at every run. The other libraries run little
# but would compile at 1.8 times the cost, the test programs at 3.7 times.
# The sanitizers check optimised code as before, with the same -fsanitize
# flags and line tables. An empty list compiles everything at -O0. Clang
# picks their instructions one at a time, as at -O0: a tenth of those
# compiles less, where the tests ran no slower.
function(quillory_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(QUILLORY_SHARED_LIBRARIES)
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QUILLORY_LIBRARY_FOLDER})
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic-functions)
    set_property(GLOBAL APPEND PROPERTY QUILLORY_LIBRARIES ${name})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  quillory_unity(${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top_folder "${folder}")
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND top_folder IN_LIST QUILLORY_DEBUG_O1_FOLDERS)
    target_compile_options(${name} PRIVATE -O1)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${name} PRIVATE "SHELL:-mllvm -fast-isel")
    endif()
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# quillory_headers_from(<target> <library>...): the target uses only the
# declarations of the libraries' headers, never links them: a module or
# extension library the program loads, which calls the program's own copy of
# their code. scripts/check-layers counts them as public dependencies.
function(quillory_headers_from target)
  set_property(TARGET ${target} APPEND PROPERTY QUILLORY_HEADERS_FROM ${ARGN})
endfunction()

# Test and benchmark programs read their data from the source tree they were
# built from and start the program and load the modules built beside them.
# The paths of the two trees are compiled into one small file of the build
# folder, never onto every compile line, so that a compiler cache serves
# another checkout's build.
function(quillory_build_paths)
  set(source ${PROJECT_BINARY_DIR}/quillory_build_paths.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
"namespace pl {
const char* BuiltSourceDir() { return \"${PROJECT_SOURCE_DIR}\"; }
const char* BuiltBinaryDir() { return \"${PROJECT_BINARY_DIR}\"; }
const char* BuiltProgramFile() { return \"$<TARGET_FILE:Quillory>\"; }
}  // namespace pl
")
  add_library(quillory_build_paths STATIC ${source})
  set_target_properties(quillory_build_paths PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(QUILLORY_TESTS)
    add_library(quillory_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
    target_link_libraries(quillory_test_main PUBLIC GTest::gtest)
    target_include_directories(quillory_test_main PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# quillory_built_files(<target> <macro>=<built target>...): the target's code
# names each built target's file by the string macro, its path in the build
# folder, which pl::BuiltFile() completes. The whole path on the compile line
# would make every object of the target depend on where the build folder lies.
function(quillory_built_files target)
  foreach(pair IN LISTS ARGN)
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${pair}")
    target_compile_definitions(${target} PRIVATE
      "${CMAKE_MATCH_1}=\"$<PATH:RELATIVE_PATH,$<TARGET_FILE:${CMAKE_MATCH_2}>,${PROJECT_BINARY_DIR}>\"")
  endforeach()
endfunction()

# quillory_test(<name> SOURCES ... [DEPS ...] [SHARDS <n>])
# The tests of every library of one top-level folder make one test program,
# <folder>_tests: each program costs its own compiles of GoogleTest, the
# toolkit and the fixtures in every batch, and a link, which over some ninety
# programs was a sixth of the build. <name> names the library's share of it
# for quillory_test_program(). Each program is one CTest test: starting a
# sanitized process per test case cost several times what the cases
# themselves take. A long program runs as n CTest tests, each a share of its
# cases, so that they run side by side and none nears the time-out on a busy
# machine: n is the sum of its libraries' SHARDS (a library without counts
# one), so a share takes about as long as each of the programs before it.
function(quillory_test name)
  if(NOT QUILLORY_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS" ${ARGN})
  # A program or desktop test lies beside the feature it proves but needs the
  # whole program: it joins the program's tests (quillory_program_tests).
  set(program_tests ${ARG_SOURCES})
  list(FILTER program_tests INCLUDE REGEX "_(program|desktop)_test\\.cpp$")
  list(FILTER ARG_SOURCES EXCLUDE REGEX "_(program|desktop)_test\\.cpp$")
  if(program_tests)
    get_property(taken GLOBAL PROPERTY QUILLORY_PROGRAM_TESTS_TAKEN)
    if(taken)
      message(FATAL_ERROR "${program_tests}: the program's tests were gathered before this folder was read")
    endif()
    list(TRANSFORM program_tests PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    set_property(GLOBAL APPEND PROPERTY QUILLORY_PROGRAM_TEST_SOURCES ${program_tests})
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*$" "" top "${folder}")
  string(MAKE_C_IDENTIFIER "${top}_tests" program)
  if(NOT TARGET ${program})
    add_executable(${program})
    # Sources come from the folder's subfolders until the tree is read.
    quillory_unity(${program} DIRECTORY ${PROJECT_SOURCE_DIR} BATCH_SIZE ${QUILLORY_UNITY_TEST_BATCH_SIZE})
    target_link_libraries(${program} PRIVATE quillory_build_paths quillory_test_main GTest::gtest GTest::gmock)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL quillory_test_shards [[${program}]])")
    set_property(GLOBAL APPEND PROPERTY QUILLORY_TEST_PROGRAM_LIST ${program})
  endif()
  # Each library's share of the program, for the dependency graph.
  set_property(GLOBAL APPEND PROPERTY QUILLORY_TEST_UNITS_${program} ${name})
  set_property(GLOBAL PROPERTY QUILLORY_TEST_FOLDER_${name} ${folder})
  set_property(GLOBAL APPEND PROPERTY QUILLORY_TEST_SOURCES_${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY QUILLORY_TEST_DEPS_${name} ${ARG_DEPS})
  target_sources(${program} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${program} PRIVATE ${ARG_DEPS})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set_property(GLOBAL APPEND PROPERTY QUILLORY_TEST_SHARDS_${program} ${ARG_SHARDS})
  set_property(GLOBAL PROPERTY QUILLORY_TEST_PROGRAM_${name} ${program})
  set_property(DIRECTORY APPEND PROPERTY QUILLORY_TEST_PROGRAMS ${program})
endfunction()

# quillory_program_tests(<name>): every folder's program and desktop tests
# (*_program_test.cpp, *_desktop_test.cpp, which quillory_test() set aside)
# join the tests it was given as <name>, once every folder has been read.
# They go in the order of their file names, wherever they lie, so that the
# unity batches and the shares CTest runs hold the same tests as a folder
# moves.
function(quillory_program_tests name)
  get_property(sources GLOBAL PROPERTY QUILLORY_PROGRAM_TEST_SOURCES)
  set(named)
  foreach(source IN LISTS sources)
    get_filename_component(file_name ${source} NAME)
    list(APPEND named "${file_name}|${source}")
  endforeach()
  list(SORT named)
  list(TRANSFORM named REPLACE "^[^|]*\\|" "")
  set_property(GLOBAL PROPERTY QUILLORY_PROGRAM_TESTS_TAKEN ON)
  get_property(program GLOBAL PROPERTY QUILLORY_TEST_PROGRAM_${name})
  if(program)
    target_sources(${program} PRIVATE ${named})
    set_property(GLOBAL APPEND PROPERTY QUILLORY_TEST_SOURCES_${name} ${named})
  endif()
endfunction()

# quillory_test_program(<out> <name>): the test program that holds the tests
# quillory_test() was given as <name>, or nothing where there are none.
function(quillory_test_program out name)
  get_property(program GLOBAL PROPERTY QUILLORY_TEST_PROGRAM_${name})
  set(${out} ${program} PARENT_SCOPE)
endfunction()

# quillory_test_environment(<program> <NAME=value>...): variables of the
# environment every CTest test of a test program runs in.
function(quillory_test_environment program)
  set_property(GLOBAL APPEND PROPERTY QUILLORY_TEST_ENVIRONMENT_${program} ${ARGN})
endfunction()

# The CTest tests of one test program, once every folder has added to it.
# Where no run has timed the tests yet (a fresh build folder, as CI's), CTest
# starts the shares of the programs whose longest library was split most
# first: they are the longest, and the short tests then fill the cores at the
# end instead of one long share running on alone.
function(quillory_test_shards program)
  get_property(shards GLOBAL PROPERTY QUILLORY_TEST_SHARDS_${program})
  get_property(environment GLOBAL PROPERTY QUILLORY_TEST_ENVIRONMENT_${program})
  set(total 0)
  set(longest 1)
  foreach(count IN LISTS shards)
    math(EXPR total "${total} + ${count}")
    if(count GREATER longest)
      set(longest ${count})
    endif()
  endforeach()
  if(total LESS 2)
    add_test(NAME ${program} COMMAND ${program})
    # A whole program takes about a minute at most: a hang fails, never holds CI.
    set_tests_properties(${program} PROPERTIES TIMEOUT 600 ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${total} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${program}-${shard} COMMAND ${program})
    set(share_environment GTEST_TOTAL_SHARDS=${total} GTEST_SHARD_INDEX=${shard} ${environment})
    set_tests_properties(${program}-${shard} PROPERTIES TIMEOUT 600 COST ${longest}
      ENVIRONMENT "${share_environment}")
  endforeach()
endfunction()

# quillory_optimised_in_debug(<source>...): the loops the tests run most are
# compiled optimised in the debug test build too: pixel loops over whole
# windows, and the text and path conversions every file access goes
# through. Unoptimised, each character or byte of them is a call of its own;
# the toolbar fade alone took a tenth of the program tests' CPU. The
# sanitizers check them as before. Called from the folder that builds them.
function(quillory_optimised_in_debug)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -O2)
  endif()
endfunction()

# quillory_benchmark(<name> SOURCES ... [DEPS ...])
function(quillory_benchmark name)
  if(NOT QUILLORY_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quillory_build_paths benchmark::benchmark)
endfunction()

# quillory_folder_sources(<out> <pattern> <recurse>): the files of the current
# folder matching pattern, with RECURSE those of its subfolders too, but for
# subfolders that make a library of their own (they have a CMakeLists.txt).
function(quillory_folder_sources out pattern recurse)
  if(recurse)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_file IN LISTS own_lists)
      get_filename_component(own_folder ${list_file} DIRECTORY)
      set(kept)
      foreach(file IN LISTS found)
        string(FIND "${file}" "${own_folder}/" at)
        if(NOT at EQUAL 0)
          list(APPEND kept ${file})
        endif()
      endforeach()
      set(found ${kept})
    endforeach()
  else()
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quillory_folder(<target> [RECURSE] [PUBLIC_DEPS ...] [DEPS ...] [TEST_DEPS ...]
#                 [SHARDS <n>]): the library of one source folder (with
# RECURSE, of its subfolders too, as quillory_folder_sources finds them),
# made of its *.cpp files, plus its tests (*_test.cpp), benchmarks
# (*_bench.cpp) and fuzz targets (*_fuzz.cpp, built only with clang's
# libFuzzer). PUBLIC_DEPS are the libraries whose types the folder's headers
# show its users, DEPS those only its sources use (scripts/check-layers
# holds both); its tests may use either, and TEST_DEPS besides.
function(quillory_folder name)
  cmake_parse_arguments(ARG "RECURSE" "SHARDS" "PUBLIC_DEPS;DEPS;TEST_DEPS" ${ARGN})
  quillory_folder_sources(sources "*.cpp" "${ARG_RECURSE}")
  list(FILTER sources EXCLUDE REGEX "_(test|bench|fuzz)\\.cpp$")
  quillory_library(${name} SOURCES ${sources} PUBLIC_DEPS ${ARG_PUBLIC_DEPS} DEPS ${ARG_DEPS})
  quillory_folder_sources(tests "*_test.cpp" "${ARG_RECURSE}")
  if(tests)
    quillory_test(${name} SOURCES ${tests} DEPS ${name} ${ARG_PUBLIC_DEPS} ${ARG_DEPS} ${ARG_TEST_DEPS}
      SHARDS ${ARG_SHARDS})
  endif()
  quillory_folder_sources(benches "*_bench.cpp" "${ARG_RECURSE}")
  foreach(bench IN LISTS benches)
    get_filename_component(bench_name ${bench} NAME_WE)
    quillory_benchmark(${bench_name} SOURCES ${bench} DEPS ${name} ${ARG_PUBLIC_DEPS} ${ARG_DEPS} ${ARG_TEST_DEPS})
  endforeach()
  quillory_folder_sources(fuzzers "*_fuzz.cpp" "${ARG_RECURSE}")
  foreach(fuzzer IN LISTS fuzzers)
    quillory_fuzzer(${fuzzer} DEPS ${name} ${ARG_PUBLIC_DEPS} ${ARG_DEPS} ${ARG_TEST_DEPS})
  endforeach()
endfunction()

# quillory_fuzzer(<source> [DEPS ...]): in a clang build with libFuzzer's
# instrumentation (what the scripts/fuzz-* scripts configure), the libFuzzer
# program named after the source; in a test build, a test program of the
# same harness that replays its seed corpus (the folder <name>_seeds beside
# the source) through the fuzz entry point.
function(quillory_fuzzer source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(fuzz_name ${source} NAME_WE)
  get_filename_component(folder ${source} DIRECTORY)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_FLAGS MATCHES "fuzzer-no-link")
    add_executable(${fuzz_name} ${source})
    target_link_libraries(${fuzz_name} PRIVATE ${ARG_DEPS})
    target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
  elseif(QUILLORY_TESTS)
    add_executable(${fuzz_name}_replay ${source} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    target_link_libraries(${fuzz_name}_replay PRIVATE ${ARG_DEPS})
    add_test(NAME ${fuzz_name}_replay COMMAND ${fuzz_name}_replay ${folder}/${fuzz_name}_seeds)
    set_tests_properties(${fuzz_name}_replay PROPERTIES ENVIRONMENT "QUILLORY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# quillory_xml_pages(): the test, benchmark and fuzz programs of the current
# folder link the validating XML parser, which the document test support
# installs so that XML pages open as in the program; the folder's library
# leaves loading that parser to the programs that read XML pages with it.
function(quillory_xml_pages)
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE engine_xml)
    endif()
  endforeach()
  get_directory_property(programs QUILLORY_TEST_PROGRAMS)
  foreach(program IN LISTS programs)
    target_link_libraries(${program} PRIVATE engine_xml)
  endforeach()
endfunction()

# quillory_link_time_optimised(<target>): the program is optimised across
# libraries at link time (Release, where the compiler's linker can). With
# GCC, GNU ld links it, the one linker that reads GCC's intermediate code; it
# keeps every shared library a program names, which costs nothing where the
# program lays pages out and so loads the toolkit's graphics anyway, but
# would load them into a program that only opens pages. With Clang, lld
# reads the intermediate code the fat objects carry.
function(quillory_link_time_optimised target)
  if(NOT QUILLORY_LINK_TIME_OPTIMISATION)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # At link time GCC also sees the toolkit's and the standard library's
    # inline code whole, and reports impossible sizes in them: GCC 12's
    # false alarms, nothing of ours.
    target_link_options(${target} PRIVATE -flto=auto -fuse-ld=bfd -Wno-alloc-size-larger-than -Wno-stringop-overread)
  else()
    target_link_options(${target} PRIVATE ${QUILLORY_LINK_TIME_OPTIMISATION} -ffat-lto-objects)
  endif()
endfunction()
