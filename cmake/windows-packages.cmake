# Makes the Windows installer and the portable zip from what `cmake --install`
# lays out, stripped. Run by the build (cmake/WindowsPackaging.cmake) as
#
#   cmake -D BINARY_DIR=... -D WORK_DIR=... -D FOLDER_NAME=... -D NSI=...
#         -D MAKENSIS=... -D SETUP=... -D ZIP=... -P windows-packages.cmake
#
# WORK_DIR/FOLDER_NAME is the folder as it is installed, made afresh each
# time; the zip holds it under that name. WORK_DIR/tessaval-files.nsh holds
# the installer's lists of that folder's files: what it installs, and what
# its uninstaller removes, which is the same files and nothing else.
foreach(name BINARY_DIR WORK_DIR FOLDER_NAME NSI MAKENSIS SETUP ZIP)
    if(NOT ${name})
        message(FATAL_ERROR "windows-packages.cmake: ${name} is not set")
    endif()
endforeach()

set(folder ${WORK_DIR}/${FOLDER_NAME})
file(REMOVE_RECURSE ${folder})
file(REMOVE ${SETUP} ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${folder} --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "windows-packages.cmake: the install put nothing into ${folder}")
endif()

# NSIS quotes with "; a path with one in it would need escaping, and Windows
# allows none in a file name.
set(install_lines "!macro TessavalInstallFiles\n")
set(remove_lines "!macro TessavalRemoveFiles\n")
set(dirs)
set(current_dir "-")
foreach(file IN LISTS files)
    if(file MATCHES "\"")
        message(FATAL_ERROR "windows-packages.cmake: a file name with a quote: ${file}")
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    string(REPLACE "/" "\\" windows_dir "${dir}")
    if(NOT dir STREQUAL current_dir)
        if(dir STREQUAL "")
            string(APPEND install_lines "    SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install_lines "    SetOutPath \"$INSTDIR\\${windows_dir}\"\n")
        endif()
        # The folder and each one it is in, up to the top.
        set(parent "${dir}")
        while(NOT parent STREQUAL "")
            list(APPEND dirs "${parent}")
            get_filename_component(parent "${parent}" DIRECTORY)
        endwhile()
        set(current_dir "${dir}")
    endif()
    string(APPEND install_lines "    File \"${folder}/${file}\"\n")
    string(APPEND remove_lines "    Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
# The folders go once they are empty, the deepest first; a folder that holds
# files of the user's stays.
list(REMOVE_DUPLICATES dirs)
list(SORT dirs ORDER DESCENDING)
foreach(dir IN LISTS dirs)
    string(REPLACE "/" "\\" windows_dir "${dir}")
    string(APPEND remove_lines "    RMDir \"$INSTDIR\\${windows_dir}\"\n")
endforeach()
string(APPEND install_lines "    SetOutPath \"$INSTDIR\"\n!macroend\n")
string(APPEND remove_lines "!macroend\n")
set(lists ${WORK_DIR}/tessaval-files.nsh)
file(WRITE ${lists} "${install_lines}${remove_lines}")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${FOLDER_NAME}
    WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD -DFILES=${lists} -DOUTFILE=${SETUP} ${NSI}
    WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
