/* The fuzz tree's copy of the stb code the system calls, compiled from
 * Debian's headers with the fuzzer's coverage and the sanitizers: a read
 * past a buffer inside a decoder stops the fuzz target there, and the
 * fuzzer sees which of the decoder's branches an input reaches. The other
 * trees link Debian's libstb, which is built from the same headers. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
/* The real rectangle packer before the font code, which otherwise packs
 * with a reduced one of its own whose context ImGui's font atlas does not
 * fill: an atlas built in this tree would divide by zero. */
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
