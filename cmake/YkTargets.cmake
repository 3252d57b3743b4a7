# Helpers that keep the area CMake files short: an area is one static library made of every
# source below its folders; a test set is one GoogleTest executable made of every test source
# in its folder.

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
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # An area without sources yet still carries its include folder and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# yk_add_tests(name DIR dir DEPS libs... [LABELS labels...] [LAUNCHER script])
# A launcher is a shell script that runs the test program given as its first argument (with the
# program's arguments after it) in the surroundings the program needs.
function(yk_add_tests name)
  cmake_parse_arguments(ARG "" "DIR;LAUNCHER" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    YK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" YK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Test sources are most of a sanitizer build's compile time and little of its run time: they
  # build unoptimised there, the libraries they test keep their optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  # One CTest entry per executable: starting a sanitized process per case costs more than the cases.
  if(ARG_LAUNCHER)
    add_test(NAME ${name} COMMAND sh ${ARG_LAUNCHER} $<TARGET_FILE:${name}> --gtest_brief=1)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
