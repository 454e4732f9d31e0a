#pragma once
// The wrapper's records and handler interfaces that cross into plugins:
// stacked and referenced values and the four handler kinds. No functions,
// so plugins built apart from the host include it too.
#include "lm_values.h"

struct LMPInterpreter;

// A stacked value is exactly the 72-byte payload of a USERTYPE value.
struct LMPStackedData {
    unsigned char bytes[LM_USERTYPE_SIZE - 4];
};

struct LMPStacked {
    unsigned int type;
    LMPStackedData data;
};

static_assert(sizeof(LMPStacked) == LM_USERTYPE_SIZE, "a stacked value fills the user-type payload");

typedef int (*lmp_ref_fmt_func_t)(lm_interpreter_t* s, void* record, char* buffer, unsigned size);

// The record behind a referenced value; the format callback receives the
// record itself, not the data.
struct LMPReferenced {
    long type;
    void* data;
    unsigned long long extra;
    lm_dtor_func_t destroy;
    lm_clone_func_t clone;
    lm_hash_func_t hash;
    lm_cmp_func_t compare;
    lmp_ref_fmt_func_t format;
};

// The data pointer and extra word of a referenced value, as copied out.
struct LMPBytes {
    void* data;
    unsigned long long extra;
};

// Slot order is part of the plugin interface: the call, collection and
// purging handlers declare no destructor.
class LMPCallHandler {
public:
    virtual int onPrevCall(lm_interpreter_t* s, void** l, void* routine) = 0;
    virtual int onPostCall(lm_interpreter_t* s, void** l, void* routine) = 0;
};

class LMPDisposingHandler {
public:
    virtual void onDispose(LMPInterpreter* p, LMPReferenced* ref) = 0;
    virtual ~LMPDisposingHandler() {}
};

class LMPGCHandler {
public:
    virtual void onPrepareGc(LMPInterpreter* p, void* table) = 0;
    virtual void onPrevGc(LMPInterpreter* p, void* table) = 0;
    virtual void onPostGc(LMPInterpreter* p, void* table) = 0;
};

class LMPPurgingHandler {
public:
    virtual void onPurging(LMPInterpreter* p) = 0;
};
