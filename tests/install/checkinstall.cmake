# Installs BUILD_DIR into PREFIX and checks what a desktop needs to offer the program.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(program "${PREFIX}/bin/zentrel")
set(desktop "${PREFIX}/share/applications/zentrel.desktop")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/zentrel.svg")
# The stand-ins the rehearsal runs, where the program looks for them.
set(relay "${PREFIX}/libexec/zentrel/starsrelay")
set(target "${PREFIX}/libexec/zentrel/simtarget")
foreach(f "${program}" "${desktop}" "${icon}" "${relay}" "${target}")
    if(NOT EXISTS "${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()

foreach(f "${relay}" "${target}")
    execute_process(COMMAND "${f}" --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "--exit-with-stdin")
        message(FATAL_ERROR "the installed ${f} does not run: ${rc}")
    endif()
endforeach()

file(READ "${desktop}" entry)
foreach(line "^\\[Desktop Entry\\]\n" "\nType=Application\n" "\nExec=zentrel\n" "\nIcon=zentrel\n")
    if(NOT entry MATCHES "${line}")
        message(FATAL_ERROR "${desktop} lacks the line ${line}")
    endif()
endforeach()
file(READ "${icon}" svg)
if(NOT svg MATCHES "<svg ")
    message(FATAL_ERROR "${icon} is no SVG image")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
        "${program}"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^zentrel: no display")
    message(FATAL_ERROR "the installed program did not start as expected: ${rc} ${err}")
endif()
