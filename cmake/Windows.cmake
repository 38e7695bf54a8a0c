# What the Windows build adds when it is cross-compiled (the windows preset,
# with cmake/mingw-w64-x86_64.cmake): the flags every target takes there, the
# MinGW run-time DLLs the programs load, and the emulator through which the
# build and ctest run the Windows programs, wine.

# Windows 10 is what Qt 6 runs on; its API is what the system layer may use.
# The lean Windows headers, and no min/max macros from them.
target_compile_definitions(tessaval_build_flags INTERFACE
    _WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
# GCC on 64-bit Windows keeps the stack 16-byte aligned only, yet may spill
# 32- and 64-byte vectors (the AVX2 and AVX-512 paths) with aligned moves,
# which fault on such a stack (GCC bug 54412). The assembler writes every
# aligned vector move as the unaligned one, which is as fast on aligned data.
target_compile_options(tessaval_build_flags INTERFACE -Wa,-muse-unaligned-vector-move)

# The MinGW run-time DLLs that the programs link (libstdc++-6,
# libgcc_s_seh-1, libwinpthread-1), as the compiler finds them, and their
# folders.
set(TESSAVAL_MINGW_DLLS)
set(TESSAVAL_MINGW_DLL_DIRS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler ${CMAKE_CXX_COMPILER} finds no ${dll}")
    endif()
    list(APPEND TESSAVAL_MINGW_DLLS "${path}")
    get_filename_component(dir "${path}" DIRECTORY)
    get_filename_component(dir "${dir}" REALPATH)
    list(APPEND TESSAVAL_MINGW_DLL_DIRS "${dir}")
endforeach()
list(REMOVE_DUPLICATES TESSAVAL_MINGW_DLL_DIRS)
# Qt's own DLLs, for the programs that link Qt (the window, its tests, the
# tool that makes the icon's pixels); Qt finds its plug-ins beside them.
set(TESSAVAL_WINDOWS_DLL_DIRS ${TESSAVAL_MINGW_DLL_DIRS})
if(TESSAVAL_QT_WINDOWS_DIR)
    list(APPEND TESSAVAL_WINDOWS_DLL_DIRS "${TESSAVAL_QT_WINDOWS_DIR}/bin")
endif()

# The Windows programs run under wine, in a prefix of the build tree that
# tests/support/wine-run.sh makes when it first needs one (and ctest makes
# afresh for each run), finding the DLLs above through wine's PATH.
# An emulator the user set is kept; the one made here is made again at each
# configuration, so that a tree configured earlier gets the DLL folders of now.
if(CMAKE_CROSSCOMPILING AND (NOT DEFINED CACHE{CMAKE_CROSSCOMPILING_EMULATOR}
                             OR "$CACHE{CMAKE_CROSSCOMPILING_EMULATOR}" MATCHES "tests/support/wine-run\\.sh"))
    set(TESSAVAL_WINEPREFIX ${PROJECT_BINARY_DIR}/wine)
    list(JOIN TESSAVAL_WINDOWS_DLL_DIRS ":" dll_path)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/tests/support/wine-run.sh --prefix ${TESSAVAL_WINEPREFIX} --dll-path ${dll_path} --
        CACHE STRING "Runs the Windows programs under wine" FORCE)
endif()
