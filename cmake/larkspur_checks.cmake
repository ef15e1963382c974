# Checks of the source tree that every part of the build makes the same way.

option(LARKSPUR_CHECK_HEADERS "Compile every header alone within its library" ON)

# larkspur_check_headers(TARGET PREFIX HEADER...)
# Compiles each header alone, as "#include "PREFIX<HEADER>"" with only TARGET's include folders
# and links, so a header that leans on an include made before it, or reaches a library TARGET
# does not link, fails to build. HEADERs are relative to the calling folder.
function(larkspur_check_headers target prefix)
    if(NOT LARKSPUR_CHECK_HEADERS)
        return()
    endif()
    set(checks)
    foreach(header IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "${prefix}${header}" id)
        set(check ${CMAKE_CURRENT_BINARY_DIR}/header-checks/${id}.cpp)
        file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${prefix}${header}\"\n")
        list(APPEND checks ${check})
    endforeach()
    add_library(${target}_header_check OBJECT ${checks})
    target_link_libraries(${target}_header_check PRIVATE ${target})
    # The checks are compiled, never linked: no meta-object code is wanted for them.
    set_target_properties(${target}_header_check PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endfunction()

# larkspur_refuse_relative_includes(FOLDER...)
# Stops the configuration when a source or header under one of the FOLDERs includes a file by a
# path that climbs out of its folder ("../x.h"): such an include bypasses the include folders
# that keep the libraries apart, and names a file by where it lies rather than what it is.
function(larkspur_refuse_relative_includes)
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
             ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        foreach(file IN LISTS files)
            file(STRINGS ${file} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
            if(climbing)
                file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
                list(GET climbing 0 first)
                string(STRIP "${first}" first)
                message(FATAL_ERROR "${shown}: '${first}' climbs out of its folder; include the "
                                    "file by its library's folder instead")
            endif()
        endforeach()
    endforeach()
endfunction()
