# What only the Linux build runs besides the suites.

# Shell scripts that drive the real program: tests/<subsystem>/e2e_*.sh. Each starts an X
# server of its own (tests/app/common-e2e.bash), so they share nothing with the suites above.
add_executable(tray_ready app/tray_ready.cpp)
target_link_libraries(tray_ready PRIVATE Qt6::Widgets)
add_executable(png_pixel app/png_pixel.cpp)
target_link_libraries(png_pixel PRIVATE Qt6::Gui)
file(GLOB_RECURSE scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/e2e_*.sh)
# The Windows ones (the installer's) run from scripts/windows test, on what it packaged.
list(FILTER scripts EXCLUDE REGEX "/win/")
foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME ${name} COMMAND bash ${script} $<TARGET_FILE:zentrivo>)
    set_tests_properties(${name} PROPERTIES LABELS x11 ENVIRONMENT
                         "QT_QPA_PLATFORM=xcb;ZENTRIVO_TRAY_READY=$<TARGET_FILE:tray_ready>;ZENTRIVO_PNG_PIXEL=$<TARGET_FILE:png_pixel>")
endforeach()
# The Wayland run says it is skipped (77) when the compositor cannot start on the machine.
set_tests_properties(e2e_wayland PROPERTIES SKIP_RETURN_CODE 77)

# How the sources include each other: along the subsystems' declared dependencies, no loop.
add_test(NAME include_structure COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/structure/check_includes.sh
                                        ${PROJECT_SOURCE_DIR}/src)

# The tray icon on a StatusNotifierItem host: the suite runs the built program on a session bus
# of its own, beside a stand-in watcher, and finds and closes the program's window through xcb.
find_package(Qt6 REQUIRED COMPONENTS DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(tst_x11_statusnotifier PRIVATE Qt6::DBus PkgConfig::XCB)
add_dependencies(tst_x11_statusnotifier zentrivo)
set_property(TEST tst_x11_statusnotifier APPEND PROPERTY ENVIRONMENT
             "ZENTRIVO_EXECUTABLE=$<TARGET_FILE:zentrivo>")

# The Linux following suite lowers the system's limit of inotify watches for a while (as root),
# and the limit holds for every program of the user: no other suite runs beside it, so none is
# refused a watch meanwhile, nor takes one of the few the suite leaves.
if(TEST tst_linuxfollowing)
    set_tests_properties(tst_linuxfollowing PROPERTIES RUN_SERIAL TRUE)
endif()
