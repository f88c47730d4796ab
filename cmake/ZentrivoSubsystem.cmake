# The folder of platform services that fits the target: linux, win or mac; portable (over Qt
# alone) elsewhere. Setting it to portable builds those on any system, to try them.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(platform_default linux)
elseif(WIN32)
    set(platform_default win)
elseif(APPLE)
    set(platform_default mac)
else()
    set(platform_default portable)
endif()
set(ZENTRIVO_PLATFORM ${platform_default} CACHE STRING
    "The platform folder of each subsystem to build: linux, win, mac or portable")

# One static library per folder of src/, named zentrivo_<folder>, built from every source in
# that folder, linking exactly the subsystems and Qt modules that its sources include.
#   zentrivo_subsystem(<folder> [USES <subsystem>...] [QT <module>...] [PLATFORMS <folder>...])
# PLATFORMS names the folder's subfolders of platform services: each holds one implementation
# of every platform service of the subsystem. The one named ZENTRIVO_PLATFORM is built, or
# portable when there is none for the target.
function(zentrivo_subsystem folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;QT;PLATFORMS")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(arg_PLATFORMS)
        if(ZENTRIVO_PLATFORM IN_LIST arg_PLATFORMS)
            set(platform ${ZENTRIVO_PLATFORM})
        elseif("portable" IN_LIST arg_PLATFORMS)
            set(platform portable)
        else()
            message(FATAL_ERROR "src/${folder} has no platform folder for ${ZENTRIVO_PLATFORM}")
        endif()
        file(GLOB platform_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${platform}/*.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/${platform}/*.h)
        list(APPEND sources ${platform_sources})
        # A platform's sources include the system's own headers (windows.h, xcb), whose names
        # must not meet the other sources': each compiles alone.
        set_source_files_properties(${platform_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    set(target zentrivo_${folder})
    add_library(${target} STATIC ${sources})
    # Eight sources compiled as one: Qt's headers are read once for them, not once each.
    # -DCMAKE_UNITY_BUILD=OFF compiles each alone, as a check that each includes what it uses.
    if(NOT DEFINED CMAKE_UNITY_BUILD OR CMAKE_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    foreach(used IN LISTS arg_USES)
        target_link_libraries(${target} PUBLIC zentrivo_${used})
    endforeach()
    foreach(module IN LISTS arg_QT)
        target_link_libraries(${target} PUBLIC Qt6::${module})
    endforeach()
endfunction()
