# The Windows packages, which the build makes beside the program:
#   Tessaval-<version>-win64-setup.exe  the installer (NSIS, 64-bit), which
#                                       installs into Program Files\Tessaval
#   Tessaval-<version>-win64.zip        the same folder to unpack anywhere
# Both hold what `cmake --install` lays out: the program, the DLLs it loads
# (Qt's and MinGW's run time), the two plug-ins Qt loads on Windows (the
# windows platform and the style) and Qt's own translations for the
# program's languages. cmake/windows-packages.cmake makes them from that
# folder, stripped; cmake/tessaval.nsi.in is the installer.

# The version as Windows programs show it, and the one the names carry.
set(TESSAVAL_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(TESSAVAL_PUBLISHER "Tessaval developers")
set(TESSAVAL_PACKAGE_BASENAME Tessaval-${TESSAVAL_PACKAGE_VERSION}-win64)

# Qt finds its plug-ins in the folders named for their kind beside the
# program (platforms\, styles\), as it looks in the program's folder first.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
set(TESSAVAL_QT_RUNTIME_DLLS $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>)
install(FILES ${TESSAVAL_QT_RUNTIME_DLLS} DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
# Under the names the programs link them by, where the compiler's folder
# holds them as links to other names.
set(TESSAVAL_RUNTIME_FILES ${TESSAVAL_QT_RUNTIME_DLLS} $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)
foreach(dll IN LISTS TESSAVAL_MINGW_DLLS)
    get_filename_component(name "${dll}" NAME)
    get_filename_component(real "${dll}" REALPATH)
    install(FILES "${real}" DESTINATION . RENAME "${name}")
    list(APPEND TESSAVAL_RUNTIME_FILES "${real}")
endforeach()

# Qt's own texts (the memo's context menu, the error box's buttons) in each
# language the program has a translation for (data/translations), as
# translations\qtbase_<language>.qm beside the program. The program looks
# for them in Qt's translations folder, which for a program with Qt's DLLs
# beside it and no qt.conf is the translations folder of the program's own
# (the installer test sees the program open the German one there). The
# files are the same on every system: they come from Qt's translations on
# the build machine, of the same Qt version (Debian's
# qt6-translations-l10n), or from Qt for Windows where it has them.
find_program(TESSAVAL_HOST_QTPATHS NAMES qtpaths6 qtpaths HINTS ${QT_HOST_PATH}/bin ${QT_HOST_PATH}/lib/qt6/bin)
set(host_translations)
if(TESSAVAL_HOST_QTPATHS)
    execute_process(COMMAND ${TESSAVAL_HOST_QTPATHS} -query QT_INSTALL_TRANSLATIONS
        OUTPUT_VARIABLE host_translations OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
file(GLOB TESSAVAL_PROGRAM_TS_FILES CONFIGURE_DEPENDS ${TESSAVAL_DATA_DIR}/translations/tessaval_*.ts)
set(TESSAVAL_QT_TRANSLATIONS)
foreach(ts IN LISTS TESSAVAL_PROGRAM_TS_FILES)
    string(REGEX REPLACE "^.*/tessaval_(.+)\\.ts$" "\\1" language "${ts}")
    # A language of a country's ("de_CH") takes Qt's for the country where
    # Qt has one, else Qt's for the language, as the program looks for them.
    string(REGEX REPLACE "_.*$" "" base_language "${language}")
    find_file(TESSAVAL_QTBASE_${language}_QM NAMES qtbase_${language}.qm qtbase_${base_language}.qm
        PATHS ${TESSAVAL_QT_WINDOWS_DIR}/translations ${host_translations}
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT TESSAVAL_QTBASE_${language}_QM)
        message(FATAL_ERROR "Qt's translation qtbase_${language}.qm is in neither "
            "${TESSAVAL_QT_WINDOWS_DIR}/translations nor '${host_translations}' (Debian's qt6-translations-l10n)")
    endif()
    list(APPEND TESSAVAL_QT_TRANSLATIONS ${TESSAVAL_QTBASE_${language}_QM})
endforeach()
list(REMOVE_DUPLICATES TESSAVAL_QT_TRANSLATIONS)
install(FILES ${TESSAVAL_QT_TRANSLATIONS} DESTINATION translations)
list(APPEND TESSAVAL_RUNTIME_FILES ${TESSAVAL_QT_TRANSLATIONS})

# The DLLs come with their debugging sections (libstdc++ alone is 23 MB so):
# a stripped install (cmake --install --strip, and so the packages) strips
# them as it strips the program.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
        foreach(dll IN LISTS dlls)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

find_program(TESSAVAL_MAKENSIS makensis REQUIRED)
set(TESSAVAL_SETUP ${PROJECT_BINARY_DIR}/${TESSAVAL_PACKAGE_BASENAME}-setup.exe)
set(TESSAVAL_ZIP ${PROJECT_BINARY_DIR}/${TESSAVAL_PACKAGE_BASENAME}.zip)
set(TESSAVAL_ICON ${TESSAVAL_DATA_DIR}/tessaval.ico)
set(TESSAVAL_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The four numbers of the installer's own version block.
set(TESSAVAL_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
if(DEFINED PROJECT_VERSION_TWEAK AND NOT PROJECT_VERSION_TWEAK STREQUAL "")
    set(TESSAVAL_VERSION_QUAD ${PROJECT_VERSION})
endif()
# The install scripts that CMake writes for each folder of the build: they
# change where an install rule does (CMake rewrites one only where its text
# changes), and the packages are made again then.
set(install_scripts)
set(source_dirs ${PROJECT_SOURCE_DIR})
while(source_dirs)
    list(POP_FRONT source_dirs dir)
    get_directory_property(binary_dir DIRECTORY ${dir} BINARY_DIR)
    list(APPEND install_scripts ${binary_dir}/cmake_install.cmake)
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    list(APPEND source_dirs ${subdirs})
endwhile()
set(nsi ${PROJECT_BINARY_DIR}/package/tessaval.nsi)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tessaval.nsi.in ${nsi} @ONLY)
add_custom_command(OUTPUT ${TESSAVAL_SETUP} ${TESSAVAL_ZIP}
    COMMAND ${CMAKE_COMMAND} -D BINARY_DIR=${PROJECT_BINARY_DIR} -D WORK_DIR=${PROJECT_BINARY_DIR}/package
        -D FOLDER_NAME=Tessaval -D NSI=${nsi} -D MAKENSIS=${TESSAVAL_MAKENSIS}
        -D SETUP=${TESSAVAL_SETUP} -D ZIP=${TESSAVAL_ZIP}
        -P ${CMAKE_CURRENT_LIST_DIR}/windows-packages.cmake
    DEPENDS tessaval ${TESSAVAL_RUNTIME_FILES} ${install_scripts} ${nsi} ${TESSAVAL_ICON} ${TESSAVAL_LICENSE}
        ${CMAKE_CURRENT_LIST_DIR}/windows-packages.cmake
    COMMENT "Making the installer and the zip"
    VERBATIM)
add_custom_target(windows_packages ALL DEPENDS ${TESSAVAL_SETUP} ${TESSAVAL_ZIP})
# What the installer test needs to know of them.
set_target_properties(windows_packages PROPERTIES TESSAVAL_SETUP ${TESSAVAL_SETUP} TESSAVAL_ZIP ${TESSAVAL_ZIP}
    TESSAVAL_VERSION ${TESSAVAL_PACKAGE_VERSION} TESSAVAL_PUBLISHER "${TESSAVAL_PUBLISHER}")
