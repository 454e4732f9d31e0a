// Loads arbitrary bytes as a persistence document, reads names through
// every getter, changes some and saves: a save must always leave a file
// that loads again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "persist.h"

namespace {

// Stands in for a real member writer: it ignores the store's value and writes the number 1 under
// the name, so the saved file depends on the names and not on the values read.
bool copy_member(lm_interpreter_t*, Json*, rapidjson::Document& out, const char* name, void*) {
    // Copies the name into out's own allocator, so the member stays good after the caller's
    // pointer goes.
    rapidjson::Value key(name, out.GetAllocator());
    // AddMember doesn't look for an existing name; without this erase a repeated name would appear
    // twice.
    out.EraseMember(name);
    out.AddMember(key, rapidjson::Value(1), out.GetAllocator());
    return true;
}

// Asks for one name as eight types, so a value that is, say, a string is also requested as a
// number, an object and an array.
void read_everything(Persist* store, const char* name) {
    bool b;
    int i;
    unsigned long u;
    float f;
    double d;
    std::string text;
    rapidjson::Value object, array;
    store->get(name, b, false);
    store->get(name, i, 0);
    store->get(name, u, 0UL);
    store->get(name, f, 0.f);
    store->get(name, d, 0.0);
    store->get(name, text, "");
    store->get(name, object, rapidjson::Value(rapidjson::kObjectType));
    store->get(name, array, rapidjson::Value(rapidjson::kArrayType));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side off each other's file.
    static std::string path = "/tmp/fuzz_persist_" + std::to_string(getpid()) + ".json";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    Persist* store = persist_create(false);
    // The result is ignored on purpose: refused bytes must still leave a store that can be read,
    // changed and saved.
    store->load(nullptr, path.c_str());
    std::string names[] = {"a", "b", "", "monitor_index"};
    for (const std::string& name : names) read_everything(store, name.c_str());
    store->foreach([&](const char* name, rapidjson::Value*) { read_everything(store, name); });
    store->set("a", 2.5);
    store->set("z", "text");
    store->touch("b");
    // A false answer is accepted; only a save that reports success has to load again.
    bool saved = store->save(nullptr, copy_member, nullptr, false);
    persist_destroy(store);
    if (saved) {
        Persist* again = persist_create(false);
        if (!again->load(nullptr, path.c_str())) abort();
        persist_destroy(again);
    }
    remove(path.c_str());
    remove((path + ".corrupt").c_str());
    return 0;
}
