# Unity builds: a library or test program compiles its sources in batches, so
# the headers they share (the standard library, Qt, GoogleTest, the platform
# layer) are parsed once a batch instead of once a file; that is most of the
# compile time. Files of one batch share one translation unit, so their
# anonymous namespaces merge: file-local names that clash are shared when the
# code is the same and named for what they do when it is not. A batch apart
# (the list below) costs a compile of its own, about as much as a whole batch.

set(QUILLORY_UNITY_BATCH_SIZE 64 CACHE STRING "Sources compiled together in one unity batch")
# A test program's batches are larger: each parses GoogleTest, the toolkit and
# the fixtures' headers and generates their inline code again: two batches
# of 64 tests compiled as one took a tenth to a seventh less CPU time.
set(QUILLORY_UNITY_TEST_BATCH_SIZE 128 CACHE STRING "Sources compiled together in one unity batch of a test program")

# Files batched apart, relative to the source root, each with the file-local
# names (after the colon) that other files of its target define too: all files
# of such a name but one are listed, since batches shift as files come and go
# and a differing overload of the name could silently call the neighbour's.
# The listed files of a target make batches of their own, in which no name
# occurs twice. The printer driver's geometry never meets the drawing
# layer's declarations (see printer/driver/hooks/outline_geometry.h), whose
# Polyline call its point lists share a name with.
set(QUILLORY_UNITY_SKIP
  printer/driver/geometry/polygon_clip_test.cpp:Polyline
  printer/driver/geometry/self_intersection_test.cpp:Polyline
)

# quillory_unity(<target> [DIRECTORY <folder>] [BATCH_SIZE <n>]): batches the
# target's sources, n to a batch (QUILLORY_UNITY_BATCH_SIZE unless given),
# those listed above apart. Each file's batch is set here, since the listed files would otherwise
# each cost a compile of their own, as much as a batch; a file the folder takes
# out of unity builds (SKIP_UNITY_BUILD_INCLUSION) or gives flags of its own
# stays out. The batches are made once the folder is read, so that sources it
# adds later join them; with DIRECTORY, once that folder is read (a test
# program that several folders add to).
#
# The batch files are written here rather than by CMake's own unity build,
# whose batches include each source by its absolute path: a batch's text then
# differed from one checkout to the next, and a compiler cache could not take
# another checkout's object from the batch and its headers alone (its direct
# mode) but ran the preprocessor over all sixty-four files to find it. Here a
# source of the tree is included by its path below the source root, which every
# target has on its include path, so that a batch reads the same in any clone.
function(quillory_unity target)
  cmake_parse_arguments(ARG "" "DIRECTORY;BATCH_SIZE" "" ${ARGN})
  if(NOT QUILLORY_UNITY_BUILD)
    return()
  endif()
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_BATCH_SIZE)
    set(ARG_BATCH_SIZE ${QUILLORY_UNITY_BATCH_SIZE})
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # GCC takes a source included into a batch for a header and warns of every
  # class there that uses the file's anonymous namespace.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # A deferred call reads its arguments' variables when it runs: the name goes in as text.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${ARG_DIRECTORY}]] CALL quillory_unity_batches [[${target}]] ${ARG_BATCH_SIZE})")
endfunction()

# Whether <source> of <target> compiles alone, as CMake's unity builds leave
# files with flags of their own.
function(quillory_unity_alone out target source)
  set(${out} ON PARENT_SCOPE)
  foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                            INCLUDE_DIRECTORIES HEADER_FILE_ONLY)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

function(quillory_unity_batches target size)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(binary_folder ${target} BINARY_DIR)
  set(absolute)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    list(APPEND absolute ${source})
  endforeach()
  list(REMOVE_DUPLICATES absolute)
  set(together 0)
  set(bins 0)
  set(batches)
  foreach(source IN LISTS absolute)
    quillory_unity_alone(alone ${target} ${source})
    if(alone)
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative MATCHES "^\\.\\./")
      set(relative ${source})
    endif()
    set(listed ${QUILLORY_UNITY_SKIP})
    list(FILTER listed INCLUDE REGEX "^${relative}(:|$)")
    if(NOT listed)
      math(EXPR batch "${together} / ${size}")
      math(EXPR together "${together} + 1")
    else()
      string(REGEX REPLACE "^.*:" "" names "${listed}")
      string(REPLACE "," ";" names "${names}")
      # The first batch apart that has room and no file of these names.
      set(bin 0)
      while(bin LESS bins)
        set(clash OFF)
        foreach(name IN LISTS names)
          if(name IN_LIST apart_${bin})
            set(clash ON)
          endif()
        endforeach()
        if(files_${bin} LESS size AND NOT clash)
          break()
        endif()
        math(EXPR bin "${bin} + 1")
      endwhile()
      if(bin EQUAL bins)
        math(EXPR bins "${bins} + 1")
        set(files_${bin} 0)
      endif()
      math(EXPR files_${bin} "${files_${bin}} + 1")
      list(APPEND apart_${bin} ${names})
      set(batch apart${bin})
    endif()
    if(NOT batch IN_LIST batches)
      list(APPEND batches ${batch})
      set(text_${batch} "/* generated by CMake */\n\n")
    endif()
    string(APPEND text_${batch} "#include \"${relative}\"\n\n")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  # Named and worded as CMake names and words its own batches, so that the
  # objects a compiler cache holds from those serve these.
  foreach(batch IN LISTS batches)
    set(file ${binary_folder}/CMakeFiles/${target}.dir/Unity/unity_${batch}_cxx.cxx)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text_${batch}}" @ONLY)
    target_sources(${target} PRIVATE ${file})
  endforeach()
endfunction()
