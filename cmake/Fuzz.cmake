# Fuzz targets exist only in an ORVANE_FUZZ build and are never ctest tests:
# test.sh builds the `fuzzers` target and runs each build/bin/fuzz_* binary
# for a bounded time instead.

if(ORVANE_FUZZ AND NOT TARGET fuzzers)
    add_custom_target(fuzzers)
endif()

# orvane_fuzz_target(NAME SOURCE LIBS...)
function(orvane_fuzz_target NAME SOURCE)
    if(NOT ORVANE_FUZZ)
        return()
    endif()
    if(NOT NAME MATCHES "^fuzz_")
        message(FATAL_ERROR "fuzz target '${NAME}' must be named fuzz_* for test.sh to run it")
    endif()
    add_executable(${NAME} ${SOURCE})
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${NAME} PRIVATE ${ARGN})
    add_dependencies(fuzzers ${NAME})
endfunction()
