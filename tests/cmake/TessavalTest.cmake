# How a test is registered: tessaval_test for the tests themselves,
# tessaval_test_helper for the programs they run beside the program. Each
# folder of tests/ registers its own tests with them in its CMakeLists.txt.
#
# Before this file is included, tests/CMakeLists.txt sets
# TESSAVAL_TESTS_SOURCE_DIR (tests/), TESSAVAL_TEST_SUPPORT_DIR (tests/support)
# and TESSAVAL_ENGLISH_MESSAGES (the locale settings that every folder's
# tests run under).

# The tests' own code is optimised less than the program it tests, which
# keeps its build's optimisation, so that the tests compile in a fraction of
# the time. The programs that drive Qt or the window are not optimised at
# all: their time goes into Qt and the program, and unoptimised they compile
# in about half the time again. The programs that compute (numbers, search,
# big integers) take -O1: they run the header-only parts of the libraries
# in their own code, which would take several times as long unoptimised.
set(TESSAVAL_TEST_OPTIMISED)
set(TESSAVAL_TEST_UNOPTIMISED)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(TESSAVAL_TEST_OPTIMISED -O1)
    set(TESSAVAL_TEST_UNOPTIMISED -O0)
endif()

# The headers nearly every test program includes, compiled once for them:
# GoogleTest and the standard library, and for the programs that drive the
# window, Qt's widgets and its test library as well. A COMPUTE program takes
# the first, a GUI program the second, so that its flags are theirs; a
# TOOLKIT program (Qt without its test library) takes neither.
set(TESSAVAL_TEST_PCH_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/precompiled.cpp)
file(CONFIGURE OUTPUT ${TESSAVAL_TEST_PCH_SOURCE} CONTENT "// The precompiled headers' own source.\n")
set(TESSAVAL_TEST_STANDARD_HEADERS <algorithm> <array> <cstdint> <cstdlib> <functional> <memory> <string> <vector>)
add_library(tessaval_test_headers OBJECT ${TESSAVAL_TEST_PCH_SOURCE})
target_link_libraries(tessaval_test_headers PRIVATE tessaval_test_support GTest::gtest tessaval_build_flags)
target_compile_options(tessaval_test_headers PRIVATE ${TESSAVAL_TEST_OPTIMISED})
target_precompile_headers(tessaval_test_headers PRIVATE <gtest/gtest.h> ${TESSAVAL_TEST_STANDARD_HEADERS})

# The GUI headers of the current folder, made by its first GUI program. Qt's
# test library defines the program's own build and source folder for each
# program (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR), and the compiler
# takes precompiled headers only where these match, so each folder of GUI
# programs has its own.
function(tessaval_test_gui_headers out)
    file(RELATIVE_PATH folder ${TESSAVAL_TESTS_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    set(target tessaval_test_gui_headers_${folder})
    if(NOT TARGET ${target})
        add_library(${target} OBJECT ${TESSAVAL_TEST_PCH_SOURCE})
        target_link_libraries(${target} PRIVATE tessaval_test_support GTest::gtest Qt6::Widgets Qt6::Test
            tessaval_build_flags)
        target_compile_options(${target} PRIVATE ${TESSAVAL_TEST_UNOPTIMISED})
        target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${TESSAVAL_TEST_STANDARD_HEADERS}
            <QAbstractScrollArea> <QApplication> <QClipboard> <QImage> <QLabel> <QMimeData> <QPainter>
            <QPlainTextEdit> <QPushButton> <QScreen> <QTest> <QTimer> <QWidget> <QWindow>)
    endif()
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# Every test is registered through tessaval_test, which takes its labels,
# environment and properties in that order and sets them in that order.
#
# tessaval_test(NAME
#     [COMPUTE|GUI|TOOLKIT SOURCES source... LIBS library...]
#     [PROGRAM program | COMMAND command...]
#     [DISPLAY x11|wayland|... [support/on-display.sh option...]]
#     LABELS label...
#     [ENVIRONMENT variable=value...]
#     [PROPERTIES property value...]
#     [EXCLUDE test...] [EXCLUDE_SANITIZED test...])
#
#   SOURCES, LIBS  build a GoogleTest program from these: named NAME, or
#                  PROGRAM where that is given. One of three words says how:
#     COMPUTE        a program that computes (numbers, search, big integers,
#                    the libraries below the window): -O1, GoogleTest and the
#                    standard headers precompiled.
#     GUI            a program that drives Qt's widgets or the window and links
#                    Qt's test library: unoptimised, Qt's widgets and test
#                    headers precompiled as well.
#     TOOLKIT        a program that calls Qt, or the libraries on it, without
#                    Qt's test library: unoptimised, nothing precompiled.
#   (neither)      with SOURCES alone, each test of the program NAME becomes a
#                  ctest entry of its own (gtest_discover_tests).
#   PROGRAM        one ctest entry NAME runs the whole GoogleTest program,
#                  built here with SOURCES or by an earlier registration.
#   COMMAND        one ctest entry NAME runs this command (a script, say).
#   DISPLAY        the entry runs on a display server of its own, which
#                  support/on-display.sh starts and stops; the options go to it.
#   LABELS         at least one: sanitize, slow, display, release or build.
#   EXCLUDE        tests of the GoogleTest program that cannot run where this
#                  registration runs them (offscreen, or on the other kind of
#                  display server): left out of it, so that no entry reports a
#                  test skipped; other registrations run them where they can.
#   EXCLUDE_SANITIZED  the same, only in the sanitizer build.
function(tessaval_test name)
    cmake_parse_arguments(ARG "COMPUTE;GUI;TOOLKIT" "PROGRAM"
        "SOURCES;LIBS;COMMAND;DISPLAY;LABELS;ENVIRONMENT;PROPERTIES;EXCLUDE;EXCLUDE_SANITIZED" ${ARGN})
    if(NOT ARG_LABELS)
        message(FATAL_ERROR "tessaval_test(${name}): every test declares its LABELS")
    endif()
    if(ARG_PROGRAM AND ARG_COMMAND)
        message(FATAL_ERROR "tessaval_test(${name}): PROGRAM or COMMAND, not both")
    endif()
    set(kinds)
    foreach(kind COMPUTE GUI TOOLKIT)
        if(ARG_${kind})
            list(APPEND kinds ${kind})
        endif()
    endforeach()
    list(LENGTH kinds kind_count)
    if(ARG_SOURCES AND NOT kind_count EQUAL 1)
        message(FATAL_ERROR "tessaval_test(${name}): a program built from SOURCES is one of COMPUTE, GUI or TOOLKIT")
    endif()
    if(kinds AND NOT ARG_SOURCES)
        message(FATAL_ERROR "tessaval_test(${name}): ${kinds} says how SOURCES are built, and there are none")
    endif()
    # The sanitizer build runs the tests labelled sanitize, and builds
    # nothing that only other tests run.
    if(TESSAVAL_SANITIZE AND NOT "sanitize" IN_LIST ARG_LABELS)
        return()
    endif()
    # ctest takes the locale settings in every folder that registers tests,
    # so that a ctest run inside one folder's build has them too.
    get_property(included DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    if(NOT TESSAVAL_ENGLISH_MESSAGES IN_LIST included)
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${TESSAVAL_ENGLISH_MESSAGES})
    endif()
    set(program ${name})
    if(ARG_PROGRAM)
        set(program ${ARG_PROGRAM})
    endif()
    if(ARG_SOURCES)
        add_executable(${program} ${ARG_SOURCES})
        target_link_libraries(${program} PRIVATE ${ARG_LIBS} tessaval_test_support GTest::gtest GTest::gtest_main tessaval_build_flags)
        if(ARG_COMPUTE)
            target_compile_options(${program} PRIVATE ${TESSAVAL_TEST_OPTIMISED})
            target_precompile_headers(${program} REUSE_FROM tessaval_test_headers)
        elseif(ARG_GUI)
            target_compile_options(${program} PRIVATE ${TESSAVAL_TEST_UNOPTIMISED})
            tessaval_test_gui_headers(headers)
            target_precompile_headers(${program} REUSE_FROM ${headers})
        else()
            target_compile_options(${program} PRIVATE ${TESSAVAL_TEST_UNOPTIMISED})
        endif()
    endif()
    set(excluded ${ARG_EXCLUDE})
    if(TESSAVAL_SANITIZE)
        list(APPEND excluded ${ARG_EXCLUDE_SANITIZED})
    endif()
    set(filter)
    if(excluded)
        list(JOIN excluded ":" filter)
        set(filter "-${filter}")
    endif()
    if(NOT ARG_PROGRAM AND NOT ARG_COMMAND AND NOT ARG_DISPLAY)
        if(NOT ARG_SOURCES)
            message(FATAL_ERROR "tessaval_test(${name}): SOURCES, PROGRAM or COMMAND")
        endif()
        list(JOIN ARG_ENVIRONMENT "\\;" environment)
        set(only)
        if(filter)
            set(only TEST_FILTER ${filter})
        endif()
        gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 ${only}
            PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}" ${ARG_PROPERTIES})
        return()
    endif()
    set(command ${ARG_COMMAND})
    if(NOT ARG_COMMAND)
        set(command $<TARGET_FILE:${program}>)
    endif()
    if(filter)
        if(ARG_COMMAND)
            message(FATAL_ERROR "tessaval_test(${name}): a COMMAND leaves tests out with its own --gtest_filter")
        endif()
        list(APPEND command --gtest_filter=${filter})
    endif()
    if(ARG_DISPLAY)
        set(command bash ${TESSAVAL_TEST_SUPPORT_DIR}/on-display.sh ${ARG_DISPLAY} -- ${command})
    endif()
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    if(ARG_ENVIRONMENT)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    if(ARG_PROPERTIES)
        set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
    endif()
endfunction()

# tessaval_test_helper(NAME source... LIBS library...)
#
# A program that tests run to drive the program from outside. Only tests of
# the release build run one.
function(tessaval_test_helper name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    if(TESSAVAL_SANITIZE)
        return()
    endif()
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE tessaval_test_support ${ARG_LIBS})
    target_compile_options(${name} PRIVATE ${TESSAVAL_TEST_OPTIMISED})
endfunction()
