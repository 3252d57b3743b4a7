# Helpers that keep the area CMake files short: an area is one static library made of every
# source below its folders; a test set is one GoogleTest executable made of every test source
# in its folder.
#
# A library exports only its own folders: each target gets an include folder of its own in the
# build tree, <build>/include/<target>, holding links named after its folders to the source
# folders, so that `#include "area/..."` works only in targets that link the area's library.

# yk_export_folders(target scope DIRS dirs... [EXCLUDE folders...]): links each folder (relative
# to the source root) into the target's include folder and adds that folder with the scope
# (PUBLIC, PRIVATE or INTERFACE). A folder that holds an excluded sub-folder (another library's)
# is made a real folder whose entries, all but the excluded ones, are linked one by one.
function(yk_export_folders target scope)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(dir IN LISTS ARG_DIRS)
    set(skipped)
    foreach(skip IN LISTS ARG_EXCLUDE)
      if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/${skip})
        list(APPEND skipped ${PROJECT_SOURCE_DIR}/${dir}/${skip})
      elseif(skip MATCHES "^${dir}/" AND IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${skip})
        list(APPEND skipped ${PROJECT_SOURCE_DIR}/${skip})
      endif()
    endforeach()
    if(skipped)
      file(MAKE_DIRECTORY ${root}/${dir})
      file(GLOB entries LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/${dir}/*)
      foreach(entry IN LISTS entries)
        if(NOT entry IN_LIST skipped)
          get_filename_component(entry_name ${entry} NAME)
          yk_link_folder(${entry} ${root}/${dir}/${entry_name})
        endif()
      endforeach()
    else()
      get_filename_component(parent ${root}/${dir} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      yk_link_folder(${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

function(yk_link_folder source link)
  if(NOT EXISTS ${link} AND NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endif()
endfunction()

# yk_add_area(name DIRS dirs... [DEPS libs...] [EXCLUDE sub-folders...])
function(yk_add_area name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "/tests/")
    foreach(skip IN LISTS ARG_EXCLUDE)
      list(FILTER found EXCLUDE REGEX "/${skip}/")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    yk_export_folders(${name} PUBLIC DIRS ${ARG_DIRS} EXCLUDE ${ARG_EXCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    # The sanitizer builds (Debug) compile the areas of windows, editors and host adapters
    # unoptimised: they are most of the compile time and little of the tests' run time. The areas
    # that process audio and pixels keep their optimisation, and so do the presets, whose tests
    # import and save libraries at the document reader's limits.
    if(name MATCHES "^yk_(gui|x11|offscreen|editor|module|hostcommon|vst2|vst3|au|aax|vst3host)(sdk)?$")
      target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
    endif()
    # The kernels (pixels, vectors, the rotors' arithmetic, the resampler's interpolation) take
    # most of the sanitizer tests' run time: there they compile optimised, each on its own, and
    # without the fuzzer's coverage, for their branches follow sizes and positions, not the bytes
    # of a file. They keep the sanitizers' checks but UBSan's on pointer arithmetic, which checks
    # every step of their unrolled loops (most of their compile time) and finds nothing that
    # AddressSanitizer's bounds do not.
    if(YK_SANITIZE)
      set(kernel_options "$<$<CONFIG:Debug>:-O2>")
      if(YK_FUZZ)
        list(APPEND kernel_options -fno-sanitize=fuzzer-no-link)
      endif()
      if(YK_SANITIZE MATCHES "undefined")
        list(APPEND kernel_options -fno-sanitize=pointer-overflow)
      endif()
      foreach(source IN LISTS sources)
        if(source MATCHES "/kernels/|Kernels?\\.cpp$|/YSincInterpolator\\.cpp$")
          set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS
            "${kernel_options}")
        endif()
      endforeach()
    endif()
  else()
    # An area without sources yet still carries its include folder and dependencies.
    add_library(${name} INTERFACE)
    yk_export_folders(${name} INTERFACE DIRS ${ARG_DIRS} EXCLUDE ${ARG_EXCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# yk_add_test_objects(name SOURCES files... DEPS libs... [DEFINITIONS definitions...]): helpers
# that several test programs share, compiled once: an object library, whose objects each program
# that links it takes whole (a helper may register a test environment no test refers to). The
# sources are relative to the current folder; the test sets of that folder leave them out.
function(yk_add_test_objects name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;DEFINITIONS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    YK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" YK_BINARY_DIR="${PROJECT_BINARY_DIR}" ${ARG_DEFINITIONS})
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  set_property(GLOBAL APPEND PROPERTY YK_TEST_OBJECT_SOURCES ${ARG_SOURCES})
endfunction()

# The test programs' common precompiled header, made by a program of its own with the options
# every test program has (a program's own definitions come after it).
set(YK_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <algorithm> <atomic> <cmath> <cstdint> <cstring> <deque>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <set> <sstream> <string> <thread>
  <utility> <vector>)
function(yk_test_precompiled_header)
  if(TARGET yk_test_pch)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/yk_test_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(yk_test_pch ${source})
  target_link_libraries(yk_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(yk_test_pch PRIVATE
    YK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" YK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_compile_options(yk_test_pch PRIVATE $<$<CONFIG:Debug>:-O0>)
  target_precompile_headers(yk_test_pch PRIVATE ${YK_TEST_PRECOMPILED_HEADERS})
endfunction()

# yk_add_tests(name DIR dir DEPS libs... [LABELS labels...] [LAUNCHER script] [EXCLUDE sub-folders...] [XLIB])
# A launcher is a shell script that runs the test program given as its first argument (with the
# program's arguments after it) in the surroundings the program needs. The excluded sub-folders of
# dir hold sources of other targets (a library the tests load). Every program has a time-out (the
# test folder sets each program's from its time); a wait of a test fails by its own bound first.
function(yk_add_tests name)
  cmake_parse_arguments(ARG "XLIB" "DIR;LAUNCHER" "DEPS;LABELS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(skip IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ARG_DIR}/${skip}/")
  endforeach()
  # The shared helpers come from their object libraries (yk_add_test_objects).
  get_property(shared GLOBAL PROPERTY YK_TEST_OBJECT_SOURCES)
  if(shared)
    list(REMOVE_ITEM sources ${shared})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # Tests reach every area they test, and the shared helpers under tests/.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    YK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" YK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Test sources are most of a sanitizer build's compile time and little of its run time: they
  # build unoptimised there, the libraries they test keep their optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  # Clang reads GoogleTest and the standard headers from a precompiled header, made once for every
  # test program (GCC's precompiled headers made the test units slower). A program whose sources
  # include Xlib has a header of its own that holds the project's headers too, and compiles in
  # groups only there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND ARG_XLIB)
    yk_precompile_included_headers(${name})
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    yk_test_precompiled_header()
    target_precompile_headers(${name} REUSE_FROM yk_test_pch)
  elseif(ARG_XLIB)
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
  # One CTest entry per executable: starting a sanitized process per case costs more than the cases.
  if(ARG_LAUNCHER)
    add_test(NAME ${name} COMMAND sh ${ARG_LAUNCHER} $<TARGET_FILE:${name}> --gtest_brief=1)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()

# yk_collect_included_headers(file result): the project headers a source includes by quoted name,
# appended to the list in result in the order first met, with the headers under tests/ followed
# into their own includes.
function(yk_collect_included_headers file result)
  set(found ${${result}})
  get_filename_component(folder ${file} DIRECTORY)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
    if(EXISTS ${folder}/${name})
      cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE header)
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/${name})
      cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE header)
    else()
      continue()
    endif()
    if(header IN_LIST found)
      continue()
    endif()
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(relative MATCHES "^tests/")
      yk_collect_included_headers(${header} found)
    endif()
    list(APPEND found ${header})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# yk_precompile_included_headers(target): puts every project header the target's sources include
# into its precompiled header, those that include X11 headers last. A source of a unit then meets
# no project header for the first time after another source has included Xlib, whose macros (None,
# Status, Bool...) would take names of the project's: the target can compile in groups.
function(yk_precompile_included_headers target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(headers)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE file)
      yk_collect_included_headers(${file} headers)
    endif()
  endforeach()
  set(plain)
  set(x11)
  foreach(header IN LISTS headers)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    file(STRINGS ${header} xlib REGEX "^[ \t]*#[ \t]*include[ \t]*<X11/")
    if(xlib)
      list(APPEND x11 "\"${relative}\"")
    else()
      list(APPEND plain "\"${relative}\"")
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${YK_TEST_PRECOMPILED_HEADERS} ${plain} ${x11})
endfunction()

# yk_load_by_soname(target NAME library_file [NAME library_file ...]): the libraries a target
# loads with dlopen (YSharedLibrary) instead of linking: each one's soname, read from the file
# found at configure time, becomes the definition YK_SONAME_<NAME> of the target's sources.
function(yk_load_by_soname target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(NOT dynamic MATCHES "SONAME[ \t]+([^ \t\n]+)")
      message(FATAL_ERROR "The soname of the ${name} library (${path}) could not be read.")
    endif()
    target_compile_definitions(${target} PRIVATE "YK_SONAME_${name}=\"${CMAKE_MATCH_1}\"")
  endwhile()
endfunction()

# yk_use_headers(target imported...): the include folders of imported libraries, without linking
# them (their functions are reached through tables filled by yk_load_by_soname's libraries).
function(yk_use_headers target)
  foreach(imported IN LISTS ARGN)
    get_target_property(folders ${imported} INTERFACE_INCLUDE_DIRECTORIES)
    if(folders)
      target_include_directories(${target} SYSTEM PUBLIC ${folders})
    endif()
  endforeach()
endfunction()
