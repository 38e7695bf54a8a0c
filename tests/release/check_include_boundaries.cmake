# Compiles one-line sources against the include directories that a library
# gives its users: its own headers must be found, other libraries' headers
# and its private headers must not. For the platform's two rooms, also
# against the include directories their own sources compile with: neither
# room's sources can include the other's headers or the application object.
#
#   cmake -DCOMPILER=... -DWORK_DIR=... -DNUMBERS_INCLUDES=... -DSEARCH_INCLUDES=... -DMODULES_INCLUDES=...
#         -DPLATFORM_INCLUDES=... -DWIDGETS_INCLUDES=... -DWIDGETS_OWN_INCLUDES=...
#         -DDESKTOP_OWN_INCLUDES=... -DDESKTOP_SOURCES=... -P check_include_boundaries.cmake

file(MAKE_DIRECTORY ${WORK_DIR})
set(failures 0)

function(check library includes header expect)
    string(MAKE_C_IDENTIFIER "${library}_${header}" stem)
    set(source ${WORK_DIR}/${stem}.cpp)
    file(WRITE ${source} "#include \"${header}\"\n")
    set(flags)
    foreach(dir IN LISTS includes)
        list(APPEND flags -I${dir})
    endforeach()
    execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${source}
        RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
    if(expect STREQUAL "found")
        if(NOT status EQUAL 0)
            message(SEND_ERROR "${library}: its own header ${header} does not compile for its users:\n${errors}")
        endif()
    elseif(status EQUAL 0)
        message(SEND_ERROR "${library}: its users can include ${header}, which it does not export")
    elseif(NOT errors MATCHES "${header}")
        message(SEND_ERROR "${library}: ${header} failed for another reason than not being found:\n${errors}")
    else()
        message(STATUS "${library}: ${header} is out of reach, as it should be")
    endif()
endfunction()

check(numbers "${NUMBERS_INCLUDES}" numbers/prime_table.h found)
check(numbers "${NUMBERS_INCLUDES}" numbers/permutation.h found)
foreach(header bigint/big_integer.h system/clock.h platform/widgets/form.h search/grid_search.h)
    check(numbers "${NUMBERS_INCLUDES}" ${header} missing)
endforeach()

check(search "${SEARCH_INCLUDES}" search/grid_search.h found)
# The vector paths its users choose among, and nothing else of the numbers.
check(search "${SEARCH_INCLUDES}" numbers/vector_path.h found)
foreach(header app/form1.h app/program.h modules/module_table.h numbers/permutation.h system/number_text.h
               platform/application.h)
    check(search "${SEARCH_INCLUDES}" ${header} missing)
endforeach()

check(modules "${MODULES_INCLUDES}" modules/module_table.h found)
check(modules "${MODULES_INCLUDES}" modules/first_failure.h found)
foreach(header search/grid_search.h numbers/permutation.h app/program.h platform/application.h)
    check(modules "${MODULES_INCLUDES}" ${header} missing)
endforeach()

check(platform "${PLATFORM_INCLUDES}" platform/application.h found)
check(platform "${PLATFORM_INCLUDES}" platform/widgets/control_accessible.h missing)

# What the application object's users, and the program, see of the widgets:
# their public headers, not their private ones nor the desktop's.
check(widgets "${WIDGETS_INCLUDES}" platform/widgets/form.h found)
foreach(header platform/widgets/control_accessible.h platform/widgets/quiet_scroll_bar.h
               platform/desktop/address_space.h platform/application.h)
    check(widgets "${WIDGETS_INCLUDES}" ${header} missing)
endforeach()

# What a widget's source can include: its room alone. What it needs of the
# desktop comes through the interfaces the application object installs.
check(widgets-sources "${WIDGETS_OWN_INCLUDES}" platform/widgets/control_accessible.h found)
check(widgets-sources "${WIDGETS_OWN_INCLUDES}" platform/widgets/memo_host.h found)
foreach(header platform/application.h app/form1.h platform/desktop/address_space.h platform/desktop/translation.h
               platform/desktop/window_system.h platform/desktop/desktop_side.h platform/desktop/display_check.h
               platform/desktop/x11_wayland/selection_owner.h platform/desktop/x11_wayland/display_check.h)
    check(widgets-sources "${WIDGETS_OWN_INCLUDES}" ${header} missing)
endforeach()

# What a desktop source can include: its room alone, the shared part and the
# side of the system it is built for (here X11 and Wayland), not the other
# side's headers.
foreach(header platform/desktop/display_check.h platform/desktop/desktop_side.h platform/desktop/window_system.h
               platform/desktop/x11_wayland/display_check.h platform/desktop/x11_wayland/title_bars.h)
    check(desktop-sources "${DESKTOP_OWN_INCLUDES}" ${header} found)
endforeach()
foreach(header platform/widgets/form.h platform/widgets/events.h platform/application.h
               platform/desktop/windows/shell_open.h platform/desktop/windows/languages.h)
    check(desktop-sources "${DESKTOP_OWN_INCLUDES}" ${header} missing)
endforeach()
# What the desktop room's shared sources declare for a side's sources alone.
check(platform "${PLATFORM_INCLUDES}" platform/desktop/window_system.h found)
check(platform "${PLATFORM_INCLUDES}" platform/desktop/desktop_side.h missing)

# The desktop library is built from the shared sources and one side's: here
# the X11 and Wayland side, and nothing of the Windows side.
set(sides_found)
foreach(source IN LISTS DESKTOP_SOURCES)
    if(source MATCHES "platform/desktop/windows/" OR source MATCHES "^windows/")
        message(SEND_ERROR "desktop: ${source}, of the Windows side, is built for X11 and Wayland")
    elseif(source MATCHES "platform/desktop/x11_wayland/" OR source MATCHES "^x11_wayland/")
        set(sides_found x11_wayland)
    endif()
endforeach()
if(NOT sides_found)
    message(SEND_ERROR "desktop: none of the X11 and Wayland side's sources is built")
endif()
