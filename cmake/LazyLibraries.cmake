# orvane_link_lazily(TARGET [POINTERS] LIBRARY...): the executable TARGET
# gets a stub of every function the shared libraries export (each LIBRARY an
# imported target or a library's file; cmake/lazy_stubs.py writes the stubs,
# cmake/lazy_library.cpp resolves them), so it starts without loading them,
# nor anything they load: each is opened at the first call into it. POINTERS
# before a LIBRARY says that its 8-byte variables are pointers to functions.
# x86-64 only, and only where the libraries' symbols are ours to stand in
# for (no sanitizer interceptors); elsewhere the target links them as usual.
set(ORVANE_LAZY_LINKING OFF)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64" AND NOT ORVANE_SANITIZE AND NOT ORVANE_FUZZ)
    set(ORVANE_LAZY_LINKING ON)
    enable_language(ASM)
endif()
function(orvane_link_lazily target)
    if(NOT ORVANE_LAZY_LINKING)
        return()
    endif()
    set(libraries)
    set(flag)
    foreach(imported ${ARGN})
        if(imported STREQUAL "POINTERS")
            set(flag --pointers)
            continue()
        endif()
        set(links ${imported})
        if(TARGET ${imported})
            get_target_property(links ${imported} INTERFACE_LINK_LIBRARIES)
        endif()
        foreach(link ${links})
            get_filename_component(real "${link}" REALPATH)
            if(link MATCHES "\\.so$" AND NOT real IN_LIST seen)
                list(APPEND seen "${real}")
                list(APPEND libraries ${flag} "${real}")
                list(APPEND depends "${real}")
            endif()
        endforeach()
        set(flag)
    endforeach()
    set(stubs ${CMAKE_CURRENT_BINARY_DIR}/${target}_lazy_stubs.S)
    add_custom_command(OUTPUT ${stubs}
                       COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/lazy_stubs.py ${stubs} ${libraries}
                       DEPENDS ${PROJECT_SOURCE_DIR}/cmake/lazy_stubs.py ${depends}
                       COMMENT "Lazy stubs of ${depends}")
    target_sources(${target} PRIVATE ${stubs} ${PROJECT_SOURCE_DIR}/cmake/lazy_library.cpp)
    # The libraries stay on the link line (the static libraries name them)
    # but are no longer needed once the stubs define every symbol.
    target_link_options(${target} PRIVATE -Wl,--as-needed)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
