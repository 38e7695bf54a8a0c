# Compiles one-line sources against the include directories that a library
# gives its users: its own headers must be found, other libraries' headers
# and its private headers must not. For the platform's two rooms, also
# against the include directories their own sources compile with: neither
# room's sources can include the other's headers or the application object.
#
#   cmake -DCOMPILER=... -DWORK_DIR=... -DNUMBERS_INCLUDES=... -DSEARCH_INCLUDES=... -DMODULES_INCLUDES=...
#         -DPLATFORM_INCLUDES=... -DWIDGETS_INCLUDES=... -DWIDGETS_OWN_INCLUDES=...
#         -DDESKTOP_OWN_INCLUDES=... -P check_include_boundaries.cmake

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
               platform/desktop/selection_owner.h platform/desktop/display_check.h)
    check(widgets-sources "${WIDGETS_OWN_INCLUDES}" ${header} missing)
endforeach()

# What a desktop source can include: its room alone.
check(desktop-sources "${DESKTOP_OWN_INCLUDES}" platform/desktop/display_check.h found)
foreach(header platform/widgets/form.h platform/widgets/events.h platform/application.h)
    check(desktop-sources "${DESKTOP_OWN_INCLUDES}" ${header} missing)
endforeach()
