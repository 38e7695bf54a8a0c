# The tests of the Windows build: the libraries below the window, built for
# Windows and run under wine through the emulator (tests/support/wine-run.sh,
# which cmake/Windows.cmake sets as CMAKE_CROSSCOMPILING_EMULATOR). Every
# entry is labelled windows; both full searches also slow.
#
# GoogleTest is built here for Windows from Debian's source of it.
set(TESSAVAL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian's googletest package)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TESSAVAL_GOOGLETEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
# Qt's targets, for the tests of the window and of the desktop room.
find_package(Qt6 REQUIRED COMPONENTS Gui Test Widgets)

add_library(tessaval_test_support INTERFACE)
target_include_directories(tessaval_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support)

# Each ctest run makes the wine prefix afresh before its first test and stops
# the prefix's wine server after its last.
list(FIND CMAKE_CROSSCOMPILING_EMULATOR "--" end_of_options)
list(SUBLIST CMAKE_CROSSCOMPILING_EMULATOR 0 ${end_of_options} TESSAVAL_WINE_RUN)
add_test(NAME WinePrefix.Fresh COMMAND ${TESSAVAL_WINE_RUN} --fresh)
add_test(NAME WinePrefix.Stop COMMAND ${TESSAVAL_WINE_RUN} --stop)
set_tests_properties(WinePrefix.Fresh PROPERTIES FIXTURES_SETUP WinePrefix LABELS windows)
set_tests_properties(WinePrefix.Stop PROPERTIES FIXTURES_CLEANUP WinePrefix LABELS windows)

# tessaval_windows_test(NAME [PROGRAM program] SOURCES source... LIBS library... [LABELS label...]
#                       [ENVIRONMENT variable=value])
#
# A GoogleTest program built from the sources, named NAME, each of whose
# tests becomes a ctest entry of its own; or named PROGRAM, which one ctest
# entry NAME runs whole. Each entry fails after two minutes, where a test
# that hangs would otherwise hold the run for ctest's 25.
function(tessaval_windows_test name)
    cmake_parse_arguments(ARG "" "PROGRAM;ENVIRONMENT" "SOURCES;LIBS;LABELS" ${ARGN})
    set(program ${name})
    if(ARG_PROGRAM)
        set(program ${ARG_PROGRAM})
    endif()
    add_executable(${program} ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE ${ARG_LIBS} tessaval_test_support GTest::gtest GTest::gtest_main
        tessaval_build_flags)
    set(labels windows ${ARG_LABELS})
    if(ARG_PROGRAM)
        add_test(NAME ${name} COMMAND ${program})
        set_tests_properties(${name} PROPERTIES LABELS "${labels}" FIXTURES_REQUIRED WinePrefix
            TIMEOUT 120 ENVIRONMENT "${ARG_ENVIRONMENT}")
    else()
        gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS "${labels}" FIXTURES_REQUIRED WinePrefix TIMEOUT 120 ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
endfunction()

tessaval_windows_test(test_permutation SOURCES numbers/test_permutation.cpp LIBS tessaval_numbers)
tessaval_windows_test(test_prime_table SOURCES numbers/test_prime_table.cpp LIBS tessaval_numbers)
tessaval_windows_test(test_helper_threads SOURCES numbers/test_helper_threads_windows.cpp LIBS tessaval_numbers)
tessaval_windows_test(test_prime_work SOURCES numbers/test_prime_work.cpp LIBS tessaval_numbers_counted)
tessaval_windows_test(test_search SOURCES search/test_search.cpp LIBS tessaval_search)
tessaval_windows_test(test_bigint SOURCES bigint/test_bigint.cpp LIBS tessaval_bigint tessaval_system)
tessaval_windows_test(test_search_text SOURCES search/test_search_text.cpp LIBS tessaval_search)
tessaval_windows_test(test_number_text SOURCES system/test_number_text.cpp system/test_number_text_windows.cpp LIBS tessaval_system)
tessaval_windows_test(test_clock SOURCES system/test_clock.cpp LIBS tessaval_system)
tessaval_windows_test(test_module_table SOURCES modules/test_module_table.cpp LIBS tessaval_modules)
# The desktop room's Windows side; it links the program's library, which
# holds the translations. The display language is wine's, which it takes
# from the locale variables: the C locale's, English, and in a registration
# of its own for the test that reads it, German.
tessaval_windows_test(test_desktop_windows SOURCES desktop/test_desktop_windows.cpp
    LIBS tessaval_app tessaval_desktop ENVIRONMENT LC_ALL=C.UTF-8)
add_test(NAME WindowsLanguages.German COMMAND test_desktop_windows
    --gtest_filter=WindowsLanguages.TheUsersDisplayLanguageGivesTheTexts)
set_tests_properties(WindowsLanguages.German PROPERTIES LABELS windows FIXTURES_REQUIRED WinePrefix TIMEOUT 120
    ENVIRONMENT "LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;LC_MESSAGES=de_DE.UTF-8")
# Both exhaustive searches on each vector path the processor has, in one process.
tessaval_windows_test(FullSearch PROGRAM test_full_search SOURCES search/test_full_search.cpp LIBS tessaval_search LABELS slow)

# What tools/build-qt-windows takes for a finished Qt for Windows. It runs on
# the build machine, not under wine.
add_test(NAME QtWindowsCache COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release/test_qt_windows_cache.sh
    ${PROJECT_SOURCE_DIR}/tools/build-qt-windows)
set_tests_properties(QtWindowsCache PROPERTIES LABELS "windows;build")

# What the launcher gives the Windows programs. It stops the prefix's server
# to start it anew, so no other test runs beside it.
add_executable(env_probe support/env_probe.cpp)
target_link_libraries(env_probe PRIVATE tessaval_build_flags)
add_test(NAME WineRun COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release/test_wine_run.sh $<TARGET_FILE:env_probe>
    ${TESSAVAL_WINE_RUN})
set_tests_properties(WineRun PROPERTIES LABELS "windows;build" FIXTURES_REQUIRED WinePrefix RUN_SERIAL ON)

# The installer and the zip that the build makes (cmake/WindowsPackaging.cmake
# names them on the windows_packages target): installed, started, closed and
# uninstalled under wine, in a prefix of their own, on an X server with a
# window manager.
set(TESSAVAL_WINE_RUN_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/support/wine-run.sh)
add_test(NAME WindowsInstaller
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/on-display.sh x11 --window-manager --
        bash ${CMAKE_CURRENT_SOURCE_DIR}/release/test_windows_installer.sh
        $<TARGET_PROPERTY:windows_packages,TESSAVAL_SETUP> $<TARGET_PROPERTY:windows_packages,TESSAVAL_ZIP>
        $<TARGET_PROPERTY:windows_packages,TESSAVAL_VERSION> $<TARGET_PROPERTY:windows_packages,TESSAVAL_PUBLISHER>
        ${CMAKE_CURRENT_SOURCE_DIR}/release/windows_installed_files.txt
        ${TESSAVAL_WINE_RUN_SCRIPT} ${PROJECT_BINARY_DIR}/wine-installer)
set_tests_properties(WindowsInstaller PROPERTIES LABELS "windows;release" COST 20)

# The window on Qt's windows platform, each registration on an X server of
# its own with a window manager (tests/support/on-display.sh), which the
# program reaches through wine's X11 driver: the searches through the window
# (the same tests as on Linux), and the window driven by the system's own
# input.
find_program(TESSAVAL_BASH bash REQUIRED)
set(TESSAVAL_ON_DISPLAY ${CMAKE_CURRENT_SOURCE_DIR}/support/on-display.sh)
# The window tests have prefixes of their own: a wine server serves one
# display at a time (wine-run.sh says why), and has one foreground window
# and one keyboard focus for all its programs, whatever X server each shows
# on, so that two windows of one prefix at once take them from each other
# (seen: the focus gone from the window in the middle of a test). Each
# prefix runs one window test at a time (a lock of its name). One draws at
# 96 dpi, the other at 144 dpi, scale 1.5, which wine gives every monitor.
list(JOIN TESSAVAL_WINDOWS_DLL_DIRS ":" dll_path)
set(TESSAVAL_WINE_RUN_WINDOW ${TESSAVAL_WINE_RUN_SCRIPT}
    --prefix ${PROJECT_BINARY_DIR}/wine-window --dll-path ${dll_path})
set(TESSAVAL_WINE_RUN_SCALED ${TESSAVAL_WINE_RUN_SCRIPT}
    --prefix ${PROJECT_BINARY_DIR}/wine-dpi144 --dpi 144 --dll-path ${dll_path})
foreach(kind Window Scaled)
    string(TOUPPER ${kind} run)
    add_test(NAME WinePrefix${kind}.Fresh COMMAND ${TESSAVAL_WINE_RUN_${run}} --fresh)
    add_test(NAME WinePrefix${kind}.Stop COMMAND ${TESSAVAL_WINE_RUN_${run}} --stop)
    set_tests_properties(WinePrefix${kind}.Fresh PROPERTIES FIXTURES_SETUP WinePrefix${kind} LABELS windows)
    set_tests_properties(WinePrefix${kind}.Stop PROPERTIES FIXTURES_CLEANUP WinePrefix${kind} LABELS windows)
endforeach()

# tessaval_windows_window_test(NAME PROGRAM program FILTER filter [COST cost] [SCALED])
function(tessaval_windows_window_test name)
    cmake_parse_arguments(ARG "SCALED" "PROGRAM;FILTER;COST" "" ${ARGN})
    set(run ${TESSAVAL_WINE_RUN_WINDOW})
    set(fixture WinePrefixWindow)
    set(environment LC_ALL=C.UTF-8)
    if(ARG_SCALED)
        set(run ${TESSAVAL_WINE_RUN_SCALED})
        set(fixture WinePrefixScaled)
        list(APPEND environment TESSAVAL_TEST_DPI=144)
    endif()
    add_test(NAME ${name}
        COMMAND ${TESSAVAL_BASH} ${TESSAVAL_ON_DISPLAY} x11 --window-manager --
            ${run} --display -- $<TARGET_FILE:${ARG_PROGRAM}> --gtest_filter=${ARG_FILTER})
    set_tests_properties(${name} PROPERTIES LABELS windows FIXTURES_REQUIRED ${fixture} TIMEOUT 300
        ENVIRONMENT "${environment}" RESOURCE_LOCK ${fixture})
    if(ARG_COST)
        set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
endfunction()

add_executable(test_window_search app/test_window_search.cpp support/gui_fixture.h support/failing_report.h)
add_executable(test_window_windows app/test_window_windows.cpp support/gui_fixture.h)
foreach(program test_window_search test_window_windows)
    target_link_libraries(${program} PRIVATE tessaval_app Qt6::Test tessaval_test_support GTest::gtest
        GTest::gtest_main tessaval_build_flags)
endforeach()
tessaval_windows_window_test(Windows.WindowSearch PROGRAM test_window_search FILTER * COST 100)
tessaval_windows_window_test(Windows.Window PROGRAM test_window_windows FILTER * COST 50)
tessaval_windows_window_test(Windows.WindowAtScale1.5 PROGRAM test_window_windows FILTER * COST 50 SCALED)

# The program closed with Alt+F4 during a search, through the system's
# input, ends by itself with status 0.
add_executable(windows_close_during_search support/windows_close_during_search.cpp)
target_link_options(windows_close_during_search PRIVATE -municode)
target_link_libraries(windows_close_during_search PRIVATE tessaval_build_flags)
add_test(NAME Windows.CloseDuringSearch
    COMMAND ${TESSAVAL_BASH} ${TESSAVAL_ON_DISPLAY} x11 --window-manager --
        ${TESSAVAL_WINE_RUN_WINDOW} --display -- $<TARGET_FILE:windows_close_during_search> $<TARGET_FILE:tessaval>)
set_tests_properties(Windows.CloseDuringSearch PROPERTIES LABELS windows FIXTURES_REQUIRED WinePrefixWindow
    TIMEOUT 300 RESOURCE_LOCK WinePrefixWindow)

# A start that fails before the window shows (QT_QPA_PLATFORM names a
# platform Qt lacks; on-display.sh clears the variable, env sets it after)
# is told in a box of the system's own, which has the
# program's name for its title, and the program ends with status 1 once it
# is closed.
add_executable(windows_failure_box support/windows_failure_box.cpp)
target_link_options(windows_failure_box PRIVATE -municode)
target_link_libraries(windows_failure_box PRIVATE tessaval_build_flags)
add_test(NAME Windows.StartFailureBox
    COMMAND ${TESSAVAL_BASH} ${TESSAVAL_ON_DISPLAY} x11 --window-manager -- env QT_QPA_PLATFORM=nosuch
        ${TESSAVAL_WINE_RUN_WINDOW} --display -- $<TARGET_FILE:windows_failure_box> 1 Tessaval
        "QT_QPA_PLATFORM names the Qt platform 'nosuch', which is not installed" $<TARGET_FILE:tessaval>)
set_tests_properties(Windows.StartFailureBox PROPERTIES LABELS windows FIXTURES_REQUIRED WinePrefixWindow
    TIMEOUT 300 RESOURCE_LOCK WinePrefixWindow ENVIRONMENT LC_ALL=C.UTF-8)
