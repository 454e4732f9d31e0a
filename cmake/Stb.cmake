# orvane_stb: what links stb_image, stb_image_write, stb_image_resize and
# stb_truetype. Debian's libstb holds their implementations and every tree
# links it, except the fuzz tree, which compiles them from the same headers
# with its instrumentation (tests/fuzz/stb_decoders.c), so that the fuzz
# targets over pictures and fonts check the decoders' own code as well.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_STB REQUIRED IMPORTED_TARGET stb)
if(ORVANE_FUZZ)
    add_library(orvane_stb STATIC ${PROJECT_SOURCE_DIR}/tests/fuzz/stb_decoders.c)
    target_include_directories(orvane_stb SYSTEM PUBLIC ${ORVANE_STB_INCLUDE_DIRS})
    # Third-party code: its warnings are not ours to mend. It builds words
    # by shifting a byte into the sign bit and narrows scaled glyph points
    # to 16 bits without a range check: results that do not fit, which
    # clang computes as the machine does. Every check of memory stays on.
    target_compile_options(orvane_stb PRIVATE -w -fno-sanitize=shift-base,float-cast-overflow)
    target_link_libraries(orvane_stb PUBLIC m)
else()
    add_library(orvane_stb INTERFACE)
    target_link_libraries(orvane_stb INTERFACE PkgConfig::ORVANE_STB)
endif()
