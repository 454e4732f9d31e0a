/*
 * Holds the fixed word lists of the languages, for each one a list of keywords and at least one of
 * known identifiers. Each list is an array of string views over literals, private to this source,
 * and a span of the same name without "Table" is the only way to reach it. Nothing is copied or
 * allocated, and the words live as long as the program. The spans are initialised from constants,
 * so they can be used during other static initialisation. The arrays deduce their length, so a
 * word is added by editing its table alone.
 */
#include "code_edit_vocabulary.h"

namespace code_edit_vocabulary {

namespace {
// The constants nil, true and false and the word operators mod, and, or, not and is count as
// keywords here. The entry "..." is the only one without letters, so it can be found only by
// looking up a token that is not shaped like a name.
constexpr std::string_view basicKeywordsTable[] = {
    "nil", "true", "false", "mod", "and", "or", "not", "is", "...", "let", "dim", "if", "then",
    "elseif", "else", "endif", "for", "in", "to", "step", "next", "while", "wend", "do", "until",
    "exit", "goto", "gosub", "return", "call", "def", "enddef", "class", "endclass", "new", "var",
    "reflect", "lambda", "import", "type", "typeof",
};
}  // namespace
// The span stands outside the unnamed namespace, which would otherwise make its name private to
// this source. A const object at namespace scope also needs an extern declaration seen beforehand
// to be visible elsewhere, so the include at the top has to stay. There is one BASIC keyword list
// for both BASIC identifier lists.
const std::span<const std::string_view> basicKeywords{basicKeywordsTable};

namespace {
// Mind the commas when editing: two neighbouring literals without one are joined, so "sin" "cos"
// would silently become the single word "sincos". The read, write, push and pop families each
// spell out the six endings u8, s8, u16, s16, int and real, so one more number format means four
// more words, here and in the twin table.
constexpr std::string_view basicIdentifiersTable[] = {
    "abs", "sgn", "sqr", "floor", "ceil", "fix", "round", "srnd", "rnd", "sin", "cos", "tan",
    "asin", "acos", "atan", "exp", "log", "asc", "chr", "left", "mid", "right", "str", "val", "mem",
    "end", "len", "get", "set", "print", "input", "list", "dict", "push", "pop", "back", "insert",
    "sort", "exists", "index_of", "remove", "clear", "clone", "to_array", "iterator", "move_next",
    "ticks", "cpu_core_count", "now", "trace", "raise", "gc", "beep", "open", "close", "lock",
    "unlock", "read", "read_u8", "read_s8", "read_u16", "read_s16", "read_int", "read_real",
    "read_all", "end_of_stream", "peek", "poke", "pack", "unpack", "parse", "serialize", "load",
    "save", "send", "recv", "broadcast", "poll", "start", "abort", "play", "stop", "parent",
    "children", "create", "valid", "find", "solve", "cast", "resize", "copy_to", "pather",
    "set_diagonal_cost", "raycaster", "walker", "set_mask", "set_object_size", "set_tile_size",
    "set_offset", "wave", "sfx", "use_sound_font", "set_volume", "bytes", "push_u8", "push_s8",
    "push_u16", "push_s16", "push_int", "push_real", "pop_u8", "pop_s8", "pop_u16", "pop_s16",
    "pop_int", "pop_real", "coroutine", "yield", "get_error", "wait_for", "rgba", "data", "restore",
    "database", "has_table", "query", "exec", "sleep", "driver", "set_clearer", "set_interpolator",
    "set_orderby", "update_with", "load_resource", "load_blank", "flip_x", "flip_y",
    "set_flip_condition", "file", "read_line", "write", "write_u8", "write_s8", "write_u16",
    "write_s16", "write_int", "write_real", "write_line", "msgbox", "open_file_dialog",
    "save_file_dialog", "pick_directory_dialog", "image", "get_document_path", "combine_path",
    "file_info", "directory_info", "get_files", "get_directories", "get_full_path",
    "get_parent_path", "get_file_name", "get_ext_name", "get_dir_name", "is_blank", "json",
    "json_bool", "pi", "deg", "rad", "min", "max", "vec2", "vec3", "vec4", "vec4_from_euler",
    "vec4_from_axis_angle", "mat4x4", "mat4x4_from_euler", "mat4x4_from_axis_angle",
    "mat4x4_from_scale", "mat4x4_from_translation", "mat4x4_lookat", "mat4x4_ortho",
    "mat4x4_perspective", "mat4x4_perspective_fov", "dot", "cross", "normalize", "length_square",
    "length", "distance_square", "distance", "lerp", "identity", "conjugate", "transpose",
    "inverse", "net", "persist", "set_output_visible", "get_app_directory", "get_current_directory",
    "set_clipboard_text", "get_clipboard_text", "has_clipboard_text", "os", "sys", "lcase", "ucase",
    "split", "starts_with", "ends_with", "like", "regex", "assert", "swap", "iif", "band", "bor",
    "bnot", "bxor", "shl", "shr", "web", "web_request", "zip", "unpack_all", "compress",
    "decompress", "cls", "sync", "col", "clip", "camera", "font", "text", "plot", "line", "circ",
    "circfill", "ellipse", "ellipsefill", "arc", "arcfill", "rect", "rectfill", "tri", "trifill",
    "tritex", "quad", "quadfill", "spr", "sspr", "step_on", "map", "img", "simg", "pget", "pset",
    "sget", "sset", "mget", "mset", "iget", "iset", "key", "keyp", "touch", "btn", "btnp",
};
}  // namespace
// No word here is also in basicKeywords, so the order in which the two lists are consulted makes
// no difference. The bare word end belongs to this list, while endif, enddef and endclass are
// keywords.
const std::span<const std::string_view> basicIdentifiers{basicIdentifiersTable};

namespace {
// Repeats basicIdentifiersTable and adds eleven words: ten intersection tests after set_offset,
// and say at the end. The tests cover point, line, circle and aabb in every pairing, each pair
// once: four of a shape with itself and six of two different shapes. Only one order of each pair
// is listed, so there is point_intersects_line but no line_intersects_point.
constexpr std::string_view basicTwinIdentifiersTable[] = {
    "abs", "sgn", "sqr", "floor", "ceil", "fix", "round", "srnd", "rnd", "sin", "cos", "tan",
    "asin", "acos", "atan", "exp", "log", "asc", "chr", "left", "mid", "right", "str", "val", "mem",
    "end", "len", "get", "set", "print", "input", "list", "dict", "push", "pop", "back", "insert",
    "sort", "exists", "index_of", "remove", "clear", "clone", "to_array", "iterator", "move_next",
    "ticks", "cpu_core_count", "now", "trace", "raise", "gc", "beep", "open", "close", "lock",
    "unlock", "read", "read_u8", "read_s8", "read_u16", "read_s16", "read_int", "read_real",
    "read_all", "end_of_stream", "peek", "poke", "pack", "unpack", "parse", "serialize", "load",
    "save", "send", "recv", "broadcast", "poll", "start", "abort", "play", "stop", "parent",
    "children", "create", "valid", "find", "solve", "cast", "resize", "copy_to", "pather",
    "set_diagonal_cost", "raycaster", "walker", "set_mask", "set_object_size", "set_tile_size",
    "set_offset", "point_intersects_point", "point_intersects_line", "point_intersects_circle",
    "point_intersects_aabb", "line_intersects_line", "line_intersects_circle",
    "line_intersects_aabb", "circle_intersects_circle", "circle_intersects_aabb",
    "aabb_intersects_aabb", "wave", "sfx", "use_sound_font", "set_volume", "bytes", "push_u8",
    "push_s8", "push_u16", "push_s16", "push_int", "push_real", "pop_u8", "pop_s8", "pop_u16",
    "pop_s16", "pop_int", "pop_real", "coroutine", "yield", "get_error", "wait_for", "rgba", "data",
    "restore", "database", "has_table", "query", "exec", "sleep", "driver", "set_clearer",
    "set_interpolator", "set_orderby", "update_with", "load_resource", "load_blank", "flip_x",
    "flip_y", "set_flip_condition", "file", "read_line", "write", "write_u8", "write_s8",
    "write_u16", "write_s16", "write_int", "write_real", "write_line", "msgbox", "open_file_dialog",
    "save_file_dialog", "pick_directory_dialog", "image", "get_document_path", "combine_path",
    "file_info", "directory_info", "get_files", "get_directories", "get_full_path",
    "get_parent_path", "get_file_name", "get_ext_name", "get_dir_name", "is_blank", "json",
    "json_bool", "pi", "deg", "rad", "min", "max", "vec2", "vec3", "vec4", "vec4_from_euler",
    "vec4_from_axis_angle", "mat4x4", "mat4x4_from_euler", "mat4x4_from_axis_angle",
    "mat4x4_from_scale", "mat4x4_from_translation", "mat4x4_lookat", "mat4x4_ortho",
    "mat4x4_perspective", "mat4x4_perspective_fov", "dot", "cross", "normalize", "length_square",
    "length", "distance_square", "distance", "lerp", "identity", "conjugate", "transpose",
    "inverse", "net", "persist", "set_output_visible", "get_app_directory", "get_current_directory",
    "set_clipboard_text", "get_clipboard_text", "has_clipboard_text", "os", "sys", "lcase", "ucase",
    "split", "starts_with", "ends_with", "like", "regex", "assert", "swap", "iif", "band", "bor",
    "bnot", "bxor", "shl", "shr", "web", "web_request", "zip", "unpack_all", "compress",
    "decompress", "cls", "sync", "col", "clip", "camera", "font", "text", "plot", "line", "circ",
    "circfill", "ellipse", "ellipsefill", "arc", "arcfill", "rect", "rectfill", "tri", "trifill",
    "tritex", "quad", "quadfill", "spr", "sspr", "step_on", "map", "img", "simg", "pget", "pset",
    "sget", "sset", "mget", "mset", "iget", "iset", "key", "keyp", "touch", "btn", "btnp", "say",
};
}  // namespace
// This list stands in for basicIdentifiers and need not be combined with it, as it already has all
// its words. The two tables share no storage: a word meant for both has to be entered twice.
const std::span<const std::string_view> basicTwinIdentifiers{basicTwinIdentifiersTable};

namespace {
// The constants null, true and false and the operator is are listed with the statements. Here in
// is a keyword of its own, so a lookup must compare whole words, or the start of int or insert
// would pass for it.
constexpr std::string_view wrenKeywordsTable[] = {
    "break", "class", "construct", "else", "false", "for", "foreign", "if", "import", "in", "is",
    "null", "return", "static", "super", "this", "true", "var", "while",
};
}  // namespace
// The span takes its length from the array, 19 words here, so no count has to be kept in step by
// hand.
const std::span<const std::string_view> wrenKeywords{wrenKeywordsTable};

namespace {
// Class names and method names share one flat list, without saying which class a method belongs
// to. A name used by several classes, such as count or clear, therefore needs only one entry.
constexpr std::string_view wrenIdentifiersTable[] = {
    "Object", "Class", "Bool", "Fiber", "Fn", "Null", "Num", "String", "List", "Map", "Range",
    "System", "toString", "type", "name", "supertype", "same", "new", "abort", "current", "suspend",
    "yield", "call", "error", "isDone", "transfer", "transferError", "try", "arity", "fromString",
    "pi", "largest", "smallest", "abs", "acos", "asin", "atan", "ceil", "cos", "floor", "round",
    "sin", "sqrt", "tan", "log", "pow", "fraction", "isInfinity", "isInteger", "isNan", "sign",
    "truncate", "fromCodePoint", "byteAt", "byteCount", "codePointAt", "contains", "endsWith",
    "indexOf", "iterate", "iteratorValue", "startsWith", "filled", "add", "clear", "count",
    "insert", "removeAt", "containsKey", "remove", "from", "to", "min", "max", "isInclusive",
    "clock", "gc", "Sequence", "key", "value", "all", "any", "each", "isEmpty", "map", "skip",
    "take", "where", "reduce", "join", "toList", "addAll", "bytes", "codePoints", "split",
    "replace", "trim", "trimEnd", "trimStart", "print", "printAll", "write", "writeAll", "Random",
    "Meta", "float", "int",
};
}  // namespace
// Case carries meaning in this list: Map is the class and map the method, and Class and Null
// differ from the keywords class and null only in their first letter. A lookup that folds case
// would merge them.
const std::span<const std::string_view> wrenIdentifiers{wrenIdentifiersTable};

namespace {
// The ordinary words come first, followed by the ten that begin with an underscore and a capital,
// a form C reserves for the implementation. There is _Bool but no bool, true or false, which C
// programs traditionally get from <stdbool.h>.
constexpr std::string_view cKeywordsTable[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum",
    "extern", "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict",
    "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union",
    "unsigned", "void", "volatile", "while", "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex",
    "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local",
};
}  // namespace
// Names of built-in types such as int and double are in this list as well, so they are found as
// keywords and not as identifiers. The span covers 34 ordinary words and 10 underscore forms, 44
// in all.
const std::span<const std::string_view> cKeywords{cKeywordsTable};

namespace {
// These are functions, mostly from the C standard library; kbhit is a console function from
// outside it. The order is only roughly alphabetical, with log10 and log2 before log, so a binary
// search over the table would miss words.
constexpr std::string_view cIdentifiersTable[] = {
    "abort", "abs", "acos", "asin", "atan", "atexit", "atof", "atoi", "atol", "ceil", "clock",
    "cosh", "ctime", "div", "exit", "fabs", "floor", "fmod", "getchar", "getenv", "isalnum",
    "isalpha", "isdigit", "isgraph", "ispunct", "isspace", "isupper", "kbhit", "log10", "log2",
    "log", "memcmp", "modf", "pow", "putchar", "putenv", "puts", "rand", "remove", "rename", "sinh",
    "sqrt", "srand", "strcat", "strcmp", "strerror", "time", "tolower", "toupper",
};
}  // namespace
// Several entries begin with another one, as log10 and log2 do with log. Comparing string views
// with == checks the length too, so these stay apart; a prefix test would not keep them apart.
const std::span<const std::string_view> cIdentifiers{cIdentifiersTable};

namespace {
// The eleven alternative operator spellings, from and to xor_eq, follow the ordinary keywords,
// since C++ treats them as tokens equal to the symbols. The last group mixes in words such as
// import and module, which standard C++ reserves only in certain places; the table makes no such
// distinction, so a variable with that name is found here too.
constexpr std::string_view cppKeywordsTable[] = {
    "alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char", "char16_t",
    "char32_t", "class", "const", "constexpr", "const_cast", "continue", "decltype", "default",
    "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
    "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
    "namespace", "new", "noexcept", "nullptr", "operator", "private", "protected", "public",
    "register", "reinterpret_cast", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
    "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "while", "and", "and_eq", "bitand", "bitor", "compl", "not", "not_eq",
    "or", "or_eq", "xor", "xor_eq", "atomic_cancel", "atomic_commit", "atomic_noexcept", "concept",
    "import", "module", "requires", "synchronized",
};
}  // namespace
// Unlike the C list, this one has bool, true and false, which are keywords in C++. It shares many
// words with cKeywords but is complete in itself, so the two need not be merged.
const std::span<const std::string_view> cppKeywords{cppKeywordsTable};

namespace {
// Contains all the words of cIdentifiersTable and twelve more: printf, sprintf and snprintf, then
// std and eight names from the standard library. Names are listed without std:: in front, so
// std::vector is covered by two entries, std and vector.
constexpr std::string_view cppIdentifiersTable[] = {
    "abort", "abs", "acos", "asin", "atan", "atexit", "atof", "atoi", "atol", "ceil", "clock",
    "cosh", "ctime", "div", "exit", "fabs", "floor", "fmod", "getchar", "getenv", "isalnum",
    "isalpha", "isdigit", "isgraph", "ispunct", "isspace", "isupper", "kbhit", "log10", "log2",
    "log", "memcmp", "modf", "pow", "printf", "sprintf", "snprintf", "putchar", "putenv", "puts",
    "rand", "remove", "rename", "sinh", "sqrt", "srand", "strcat", "strcmp", "strerror", "time",
    "tolower", "toupper", "std", "string", "vector", "map", "unordered_map", "set", "unordered_set",
    "min", "max",
};
}  // namespace
// As the C functions are repeated here, a C++ definition needs this list alone; adding
// cIdentifiers would only bring duplicates. A function to be known in both languages has to be
// entered in both tables.
const std::span<const std::string_view> cppIdentifiers{cppIdentifiersTable};

namespace {
// The integer types are written out one by one: int and uint, each bare and with 8, 16, 32 and 64,
// ten words in all. The parameter directions in, out and inout are here too, as are the word
// operators and, or, xor, not and is.
constexpr std::string_view angelScriptKeywordsTable[] = {
    "and", "abstract", "auto", "bool", "break", "case", "cast", "class", "const", "continue",
    "default", "do", "double", "else", "enum", "false", "final", "float", "for", "from", "funcdef",
    "function", "get", "if", "import", "in", "inout", "int", "interface", "int8", "int16", "int32",
    "int64", "is", "mixin", "namespace", "not", "null", "or", "out", "override", "private",
    "protected", "return", "set", "shared", "super", "switch", "true", "typedef", "uint", "uint8",
    "uint16", "uint32", "uint64", "void", "while", "xor",
};
}  // namespace
// The words get, set and cast are keywords in this list but identifiers in the BASIC lists. The
// same spelling can thus have another role in each language, and a keyword list should only be
// paired with the identifiers of its own language.
const std::span<const std::string_view> angelScriptKeywords{angelScriptKeywordsTable};

namespace {
// Besides mathematical functions this holds method names beginning with op, which a script class
// defines to give operators a meaning: opAdd for +, opAddAssign for +=. They are found by these
// exact spellings, capitals included.
constexpr std::string_view angelScriptIdentifiersTable[] = {
    "cos", "sin", "tab", "acos", "asin", "atan", "atan2", "cosh", "sinh", "tanh", "log", "log10",
    "pow", "sqrt", "abs", "ceil", "floor", "fraction", "closeTo", "fpFromIEEE", "fpToIEEE",
    "complex", "opEquals", "opAddAssign", "opSubAssign", "opMulAssign", "opDivAssign", "opAdd",
    "opSub", "opMul", "opDiv",
};
}  // namespace
// The span gives the words in the order of the table, which follows the subject and not the
// alphabet. A caller that needs fast lookups has to build its own index from it.
const std::span<const std::string_view> angelScriptIdentifiers{angelScriptIdentifiersTable};

namespace {
// Vector and matrix types are spelled out, since the list holds whole words and no patterns. Seven
// element types have the sizes 1 to 4, which makes 28 words; float and half also have all 16
// matrix shapes from 1x1 to 4x4, which makes 32. Another element type with matrices would need 20
// new words besides its own name.
constexpr std::string_view hlslKeywordsTable[] = {
    "AppendStructuredBuffer", "asm", "asm_fragment", "BlendState", "bool", "break", "Buffer",
    "ByteAddressBuffer", "case", "cbuffer", "centroid", "class", "column_major", "compile",
    "compile_fragment", "CompileShader", "const", "continue", "ComputeShader",
    "ConsumeStructuredBuffer", "default", "DepthStencilState", "DepthStencilView", "discard", "do",
    "double", "DomainShader", "dword", "else", "export", "extern", "false", "float", "for",
    "fxgroup", "GeometryShader", "groupshared", "half", "Hullshader", "if", "in", "inline", "inout",
    "InputPatch", "int", "interface", "line", "lineadj", "linear", "LineStream", "matrix",
    "min16float", "min10float", "min16int", "min12int", "min16uint", "namespace", "nointerpolation",
    "noperspective", "NULL", "out", "OutputPatch", "packoffset", "pass", "pixelfragment",
    "PixelShader", "point", "PointStream", "precise", "RasterizerState", "RenderTargetView",
    "return", "register", "row_major", "RWBuffer", "RWByteAddressBuffer", "RWStructuredBuffer",
    "RWTexture1D", "RWTexture1DArray", "RWTexture2D", "RWTexture2DArray", "RWTexture3D", "sample",
    "sampler", "SamplerState", "SamplerComparisonState", "shared", "snorm", "stateblock",
    "stateblock_state", "static", "string", "struct", "switch", "StructuredBuffer", "tbuffer",
    "technique", "technique10", "technique11", "texture", "Texture1D", "Texture1DArray",
    "Texture2D", "Texture2DArray", "Texture2DMS", "Texture2DMSArray", "Texture3D", "TextureCube",
    "TextureCubeArray", "true", "typedef", "triangle", "triangleadj", "TriangleStream", "uint",
    "uniform", "unorm", "unsigned", "vector", "vertexfragment", "VertexShader", "void", "volatile",
    "while", "bool1", "bool2", "bool3", "bool4", "double1", "double2", "double3", "double4",
    "float1", "float2", "float3", "float4", "int1", "int2", "int3", "int4", "uint1", "uint2",
    "uint3", "uint4", "dword1", "dword2", "dword3", "dword4", "half1", "half2", "half3", "half4",
    "float1x1", "float2x1", "float3x1", "float4x1", "float1x2", "float2x2", "float3x2", "float4x2",
    "float1x3", "float2x3", "float3x3", "float4x3", "float1x4", "float2x4", "float3x4", "float4x4",
    "half1x1", "half2x1", "half3x1", "half4x1", "half1x2", "half2x2", "half3x2", "half4x2",
    "half1x3", "half2x3", "half3x3", "half4x3", "half1x4", "half2x4", "half3x4", "half4x4",
};
}  // namespace
// Some words here are known identifiers elsewhere: string and vector in C++, line in BASIC. In the
// other direction, step and reflect are BASIC keywords but functions in hlslIdentifiers. Mixing
// the lists of two languages would give such words the wrong role.
const std::span<const std::string_view> hlslKeywords{hlslKeywordsTable};

namespace {
// Families of functions are listed member by member. The texture reads combine 1D, 2D, 3D and CUBE
// with a plain form and the endings bias, grad, lod and proj, 20 words in all; the three memory
// barriers each come with and without WithGroupSync, which makes six.
constexpr std::string_view hlslIdentifiersTable[] = {
    "abort", "abs", "acos", "all", "AllMemoryBarrier", "AllMemoryBarrierWithGroupSync", "any",
    "asdouble", "asfloat", "asin", "asint", "asuint", "atan", "atan2", "ceil",
    "CheckAccessFullyMapped", "clamp", "clip", "cos", "cosh", "countbits", "cross",
    "D3DCOLORtoUBYTE4", "ddx", "ddx_coarse", "ddx_fine", "ddy", "ddy_coarse", "ddy_fine", "degrees",
    "determinant", "DeviceMemoryBarrier", "DeviceMemoryBarrierWithGroupSync", "distance", "dot",
    "dst", "errorf", "EvaluateAttributeAtCentroid", "EvaluateAttributeAtSample",
    "EvaluateAttributeSnapped", "exp", "exp2", "f16tof32", "f32tof16", "faceforward",
    "firstbithigh", "firstbitlow", "floor", "fma", "fmod", "frac", "frexp", "fwidth",
    "GetRenderTargetSampleCount", "GetRenderTargetSamplePosition", "GroupMemoryBarrier",
    "GroupMemoryBarrierWithGroupSync", "InterlockedAdd", "InterlockedAnd",
    "InterlockedCompareExchange", "InterlockedCompareStore", "InterlockedExchange",
    "InterlockedMax", "InterlockedMin", "InterlockedOr", "InterlockedXor", "isfinite", "isinf",
    "isnan", "ldexp", "length", "lerp", "lit", "log", "log10", "log2", "mad", "max", "min", "modf",
    "msad4", "mul", "noise", "normalize", "pow", "printf", "Process2DQuadTessFactorsAvg",
    "Process2DQuadTessFactorsMax", "Process2DQuadTessFactorsMin", "ProcessIsolineTessFactors",
    "ProcessQuadTessFactorsAvg", "ProcessQuadTessFactorsMax", "ProcessQuadTessFactorsMin",
    "ProcessTriTessFactorsAvg", "ProcessTriTessFactorsMax", "ProcessTriTessFactorsMin", "radians",
    "rcp", "reflect", "refract", "reversebits", "round", "rsqrt", "saturate", "sign", "sin",
    "sincos", "sinh", "smoothstep", "sqrt", "step", "tan", "tanh", "tex1D", "tex1Dbias",
    "tex1Dgrad", "tex1Dlod", "tex1Dproj", "tex2D", "tex2Dbias", "tex2Dgrad", "tex2Dlod",
    "tex2Dproj", "tex3D", "tex3Dbias", "tex3Dgrad", "tex3Dlod", "tex3Dproj", "texCUBE",
    "texCUBEbias", "texCUBEgrad", "texCUBElod", "texCUBEproj", "transpose", "trunc",
};
}  // namespace
// The alphabetical order of this table ignores case: AllMemoryBarrier stands between all and any.
// By byte value all capitals would come before the small letters, so a binary search with the
// usual string comparison would fail on it.
const std::span<const std::string_view> hlslIdentifiers{hlslIdentifiersTable};

namespace {
// The constants nil, true and false and the operators and, or and not are reserved words in Lua,
// and so belong here and not among the identifiers.
constexpr std::string_view luaKeywordsTable[] = {
    "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in", "local",
    "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
};
}  // namespace
// The word end is a keyword in this list and an identifier in the BASIC ones, while type is the
// reverse: an identifier in Lua and a keyword in BASIC.
const std::span<const std::string_view> luaKeywords{luaKeywordsTable};

namespace {
// Library functions are listed without their library: string.format is covered by string and
// format, two separate entries. One entry can serve several libraries, as remove does for
// table.remove and os.remove, or char for string.char and utf8.char. The names __gc and __tostring
// are metatable fields, and _G and _VERSION are globals.
constexpr std::string_view luaIdentifiersTable[] = {
    "assert", "collectgarbage", "dofile", "error", "getmetatable", "ipairs", "loadfile", "load",
    "loadstring", "next", "pairs", "pcall", "print", "rawequal", "rawlen", "rawget", "rawset",
    "select", "setmetatable", "tonumber", "tostring", "type", "xpcall", "_G", "_VERSION", "arshift",
    "band", "bnot", "bor", "bxor", "btest", "extract", "lrotate", "lshift", "replace", "rrotate",
    "rshift", "create", "resume", "running", "status", "wrap", "yield", "isyieldable", "debug",
    "getuservalue", "gethook", "getinfo", "getlocal", "getregistry", "getupvalue", "upvaluejoin",
    "upvalueid", "setuservalue", "sethook", "setlocal", "setupvalue", "traceback", "close", "flush",
    "input", "lines", "open", "output", "popen", "read", "tmpfile", "write", "seek", "setvbuf",
    "__gc", "__tostring", "abs", "acos", "asin", "atan", "ceil", "cos", "deg", "exp", "tointeger",
    "floor", "fmod", "ult", "log", "max", "min", "modf", "rad", "random", "randomseed", "sin",
    "sqrt", "string", "tan", "atan2", "cosh", "sinh", "tanh", "pow", "frexp", "ldexp", "log10",
    "pi", "huge", "maxinteger", "mininteger", "loadlib", "searchpath", "seeall", "preload", "cpath",
    "path", "searchers", "loaded", "module", "require", "clock", "date", "difftime", "execute",
    "exit", "getenv", "remove", "rename", "setlocale", "time", "tmpname", "byte", "char", "dump",
    "find", "format", "gmatch", "gsub", "len", "lower", "match", "rep", "reverse", "sub", "upper",
    "pack", "packsize", "unpack", "concat", "maxn", "insert", "move", "sort", "offset", "codepoint",
    "codes", "charpattern", "coroutine", "table", "io", "os", "utf8", "bit32", "math", "package",
};
}  // namespace
// Since the list does not record which library a name comes from, a script's own variable called
// format, time or path is found here just like the library's function.
const std::span<const std::string_view> luaIdentifiers{luaIdentifiersTable};

namespace {
// All entries are in capitals, although SQL itself accepts keywords in either case. A word from
// the text has to be turned to capitals before it is looked up, or select would not match SELECT.
// The order begins as three alphabetical columns read row by row: ADD, EXCEPT, PERCENT, then ALL,
// EXEC, PLAN. It is therefore not sorted as a whole.
constexpr std::string_view sqlKeywordsTable[] = {
    "ADD", "EXCEPT", "PERCENT", "ALL", "EXEC", "PLAN", "ALTER", "EXECUTE", "PRECISION", "AND",
    "EXISTS", "PRIMARY", "ANY", "EXIT", "PRINT", "AS", "FETCH", "PROC", "ASC", "FILE", "PROCEDURE",
    "AUTHORIZATION", "FILLFACTOR", "PUBLIC", "BACKUP", "FOR", "RAISERROR", "BEGIN", "FOREIGN",
    "READ", "BETWEEN", "FREETEXT", "READTEXT", "BREAK", "FREETEXTTABLE", "RECONFIGURE", "BROWSE",
    "FROM", "REFERENCES", "BULK", "FULL", "REPLICATION", "BY", "FUNCTION", "RESTORE", "CASCADE",
    "GOTO", "RESTRICT", "CASE", "GRANT", "RETURN", "CHECK", "GROUP", "REVOKE", "CHECKPOINT",
    "HAVING", "RIGHT", "CLOSE", "HOLDLOCK", "ROLLBACK", "CLUSTERED", "IDENTITY", "ROWCOUNT",
    "COALESCE", "IDENTITY_INSERT", "ROWGUIDCOL", "COLLATE", "IDENTITYCOL", "RULE", "COLUMN", "IF",
    "SAVE", "COMMIT", "IN", "SCHEMA", "COMPUTE", "INDEX", "SELECT", "CONSTRAINT", "INNER",
    "SESSION_USER", "CONTAINS", "INSERT", "SET", "CONTAINSTABLE", "INTERSECT", "SETUSER",
    "CONTINUE", "INTO", "SHUTDOWN", "CONVERT", "IS", "SOME", "CREATE", "JOIN", "STATISTICS",
    "CROSS", "KEY", "SYSTEM_USER", "CURRENT", "KILL", "TABLE", "CURRENT_DATE", "LEFT", "TEXTSIZE",
    "CURRENT_TIME", "LIKE", "THEN", "CURRENT_TIMESTAMP", "LINENO", "TO", "CURRENT_USER", "LOAD",
    "TOP", "CURSOR", "NATIONAL", "TRAN", "DATABASE", "NOCHECK", "TRANSACTION", "DBCC",
    "NONCLUSTERED", "TRIGGER", "DEALLOCATE", "NOT", "TRUNCATE", "DECLARE", "NULL", "TSEQUAL",
    "DEFAULT", "NULLIF", "UNION", "DELETE", "OF", "UNIQUE", "DENY", "OFF", "UPDATE", "DESC",
    "OFFSETS", "UPDATETEXT", "DISK", "ON", "USE", "DISTINCT", "OPEN", "USER", "DISTRIBUTED",
    "OPENDATASOURCE", "VALUES", "DOUBLE", "OPENQUERY", "VARYING", "DROP", "OPENROWSET", "VIEW",
    "DUMMY", "OPENXML", "WAITFOR", "DUMP", "OPTION", "WHEN", "ELSE", "OR", "WHERE", "END", "ORDER",
    "WHILE", "ERRLVL", "OUTER", "WITH", "ESCAPE", "OVER", "WRITETEXT",
};
}  // namespace
// Eight of these words are also in sqlIdentifiers, so whoever consults both lists has to settle
// which one goes first; that choice decides the role of those words.
const std::span<const std::string_view> sqlKeywords{sqlKeywordsTable};

namespace {
// The words shared with the keyword table are CASE, COALESCE, CONVERT, CURRENT_DATE,
// CURRENT_TIMESTAMP, DUMP, NULLIF and USER. Numbered variants such as INSTR, INSTR2 and INSTR4 are
// separate entries, because a lookup of the whole word would not find them under the plain name.
constexpr std::string_view sqlIdentifiersTable[] = {
    "ABS", "ACOS", "ADD_MONTHS", "ASCII", "ASCIISTR", "ASIN", "ATAN", "ATAN2", "AVG", "BFILENAME",
    "BIN_TO_NUM", "BITAND", "CARDINALITY", "CASE", "CAST", "CEIL", "CHARTOROWID", "CHR", "COALESCE",
    "COMPOSE", "CONCAT", "CONVERT", "CORR", "COS", "COSH", "COUNT", "COVAR_POP", "COVAR_SAMP",
    "CUME_DIST", "CURRENT_DATE", "CURRENT_TIMESTAMP", "DBTIMEZONE", "DECODE", "DECOMPOSE",
    "DENSE_RANK", "DUMP", "EMPTY_BLOB", "EMPTY_CLOB", "EXP", "EXTRACT", "FIRST_VALUE", "FLOOR",
    "FROM_TZ", "GREATEST", "GROUP_ID", "HEXTORAW", "INITCAP", "INSTR", "INSTR2", "INSTR4", "INSTRB",
    "INSTRC", "LAG", "LAST_DAY", "LAST_VALUE", "LEAD", "LEAST", "LENGTH", "LENGTH2", "LENGTH4",
    "LENGTHB", "LENGTHC", "LISTAGG", "LN", "LNNVL", "LOCALTIMESTAMP", "LOG", "LOWER", "LPAD",
    "LTRIM", "MAX", "MEDIAN", "MIN", "MOD", "MONTHS_BETWEEN", "NANVL", "NCHR", "NEW_TIME",
    "NEXT_DAY", "NTH_VALUE", "NULLIF", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "NVL", "NVL2", "POWER",
    "RANK", "RAWTOHEX", "REGEXP_COUNT", "REGEXP_INSTR", "REGEXP_REPLACE", "REGEXP_SUBSTR",
    "REMAINDER", "REPLACE", "ROUND", "ROWNUM", "RPAD", "RTRIM", "SESSIONTIMEZONE", "SIGN", "SIN",
    "SINH", "SOUNDEX", "SQRT", "STDDEV", "SUBSTR", "SUM", "SYS_CONTEXT", "SYSDATE", "SYSTIMESTAMP",
    "TAN", "TANH", "TO_CHAR", "TO_CLOB", "TO_DATE", "TO_DSINTERVAL", "TO_LOB", "TO_MULTI_BYTE",
    "TO_NCLOB", "TO_NUMBER", "TO_SINGLE_BYTE", "TO_TIMESTAMP", "TO_TIMESTAMP_TZ", "TO_YMINTERVAL",
    "TRANSLATE", "TRIM", "TRUNC", "TZ_OFFSET", "UID", "UPPER", "USER", "USERENV", "VAR_POP",
    "VAR_SAMP", "VARIANCE",
};
}  // namespace
// As with the keywords, every word is in capitals, so both SQL lists need the same folding of case
// before a lookup.
const std::span<const std::string_view> sqlIdentifiers{sqlIdentifiersTable};

}  // namespace code_edit_vocabulary
