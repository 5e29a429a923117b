# Shared settings for the project's own targets.

function(plovix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(PLOVIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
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

# AddressSanitizer and UndefinedBehaviorSanitizer for every target (make test-asan).
option(PLOVIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PLOVIX_SANITIZE)
  # GCC's flow analysis sees through the sanitizer checks badly and warns
  # of uninitialised values in Qt and the standard library that are not.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()
