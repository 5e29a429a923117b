# Shared settings for the project's own targets.

function(plovix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(PLOVIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Once the folder has added every source of the target.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL plovix_unity_groups [[${target}]])")
endfunction()

# Most of a compile goes to the headers (Qt, the state and coroutine
# templates) that every source of a folder shares: the sources of one folder
# compile together, a few at a time, so those headers are read and their
# templates instantiated once per group. A group never spans folders, so a
# new source regroups only its own folder. Names at file scope (in an
# anonymous namespace, static, or a using) must therefore differ between the
# sources of one folder; a source that cannot go with the others is marked
# SKIP_UNITY_BUILD_INCLUSION and compiles alone.
option(PLOVIX_UNITY_BUILD "Compile the sources of each folder of a target together" ON)
set(PLOVIX_UNITY_GROUP_SIZE 8 CACHE STRING "Most sources compiled together")

function(plovix_unity_groups target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT PLOVIX_UNITY_BUILD OR unity)
    return()  # off, or the target groups its sources itself
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated ${path} TARGET_DIRECTORY ${target} GENERATED)
    if(skip OR generated)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    file(RELATIVE_PATH key ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${key}" key)
    list(APPEND folders ${key})
    list(APPEND files_${key} ${path})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(key ${folders})
    list(SORT files_${key})
    list(LENGTH files_${key} count)
    if(count LESS 2)
      continue()  # a lone source compiles as it is
    endif()
    # Groups of even size, the folder's sources in name order.
    math(EXPR groups "(${count} + ${PLOVIX_UNITY_GROUP_SIZE} - 1) / ${PLOVIX_UNITY_GROUP_SIZE}")
    set(index 0)
    foreach(path ${files_${key}})
      math(EXPR group "${index} * ${groups} / ${count}")
      set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                  PROPERTIES UNITY_GROUP ${key}_${group})
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes every source of a group for a header, and would report each
    # source's own types that use its anonymous namespace as if a header
    # declared them.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Qt targets share one precompiled header of the common Qt modules.
function(plovix_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QtCore>
    <QtGui/QtGui>
    <QtWidgets/QtWidgets>)
endfunction()

# A GoogleTest executable registered with CTest; discovery runs before the
# tests, not at build time. DISPLAY runs it on a virtual X display of its own
# instead of offscreen (for the browser engine).
function(plovix_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  plovix_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    PLOVIX_FIXTURES_DIR="${PLOVIX_FIXTURES_DIR}"
    PLOVIX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_DISPLAY)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/run_on_display.sh)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS display)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# The tests of a folder link with gold where the toolchain has it: after a
# change in a library every test executable links again, and gold links them
# about three times faster than the default linker. The program, its modules
# and the benchmarks keep the default linker, so the figures measured against
# the floors stay comparable.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold PLOVIX_HAVE_GOLD)
macro(plovix_quick_links)
  if(PLOVIX_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endmacro()

# Starts a long test of a GoogleTest executable (one per executable) first:
# in a parallel run a long test started last keeps the run going on its own.
# The tests are known only when CTest runs, so the cost is set there.
function(plovix_test_first target test)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_first.cmake)
  # No IN_LIST: ctest reads this without the project's policies whenever
  # the discovered list is not made again.
  file(WRITE ${script} "list(FIND ${target}_TESTS \"${test}\" found)\n"
                       "if(NOT found EQUAL -1)\n"
                       "  set_tests_properties(\"${test}\" PROPERTIES COST 1000)\n"
                       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer for every target (make test-asan).
option(PLOVIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PLOVIX_SANITIZE)
  # GCC's flow analysis sees through the sanitizer checks badly and warns
  # of uninitialised values in Qt and the standard library that are not.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()
