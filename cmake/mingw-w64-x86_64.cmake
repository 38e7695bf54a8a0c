# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain, the
# posix-threads flavour (g++-mingw-w64-x86-64-posix), whose libstdc++ has
# std::thread, std::mutex and std::condition_variable.
#
# Qt for Windows is found where TESSAVAL_QT_WINDOWS_DIR points (a cache
# variable or an environment variable of that name), else in the folder that
# tools/build-qt-windows --print names, where it built Qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSAVAL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSAVAL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSAVAL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSAVAL_MINGW_TRIPLE}-windres)

if(NOT TESSAVAL_QT_WINDOWS_DIR AND DEFINED ENV{TESSAVAL_QT_WINDOWS_DIR})
    set(TESSAVAL_QT_WINDOWS_DIR "$ENV{TESSAVAL_QT_WINDOWS_DIR}")
endif()
# Otherwise the folder that tools/build-qt-windows built Qt into, where it has.
if(NOT TESSAVAL_QT_WINDOWS_DIR)
    execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../tools/build-qt-windows --print
        OUTPUT_VARIABLE built OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND IS_DIRECTORY "${built}")
        set(TESSAVAL_QT_WINDOWS_DIR "${built}" CACHE PATH "Qt for Windows, as tools/build-qt-windows built it")
    endif()
endif()
# try_compile projects read this file again; they get the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSAVAL_QT_WINDOWS_DIR)

# Libraries, headers and CMake packages come from the MinGW tree (and Qt for
# Windows), never from the Linux host's; programs that the build runs do.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSAVAL_MINGW_TRIPLE})
if(TESSAVAL_QT_WINDOWS_DIR)
    list(APPEND CMAKE_FIND_ROOT_PATH "${TESSAVAL_QT_WINDOWS_DIR}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
