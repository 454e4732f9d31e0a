// Parses arbitrary text into script values and writes them back: whatever
// parses and writes must parse and write again. (The order of a
// dictionary's members may change between the two, so texts are not
// compared.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "json.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool initialised = (lmp_init(), true);
    (void)initialised;
    LMPInterpreter* p = nullptr;
    if (lmp_open(&p) != 0) return 0;
    lm_interpreter_t* s = lmp_get_interpreter(p);
    Json* json = json_create(s);
    std::string text(reinterpret_cast<const char*>(data), size), written, again;
    if (json->parse(text) && json->serialize(written)) {
        Json* second = json_create(s);
        if (!second->parse(written) || !second->serialize(again)) abort();
        json_destroy(second);
    }
    json_destroy(json);
    lmp_close(&p);
    return 0;
}
