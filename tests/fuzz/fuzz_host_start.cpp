// What the player reads from outside before anything runs: its command line
// (the input split at zero bytes into arguments) and "config.json" (the
// input as the file). A value the reader answers is a string it found, and
// nothing else is ever left in it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "host_options.h"
#include "lmp_interpreter.h"
#include "player_paths.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc, (void)argv;
    // The reader looks in the working directory: a scratch folder of this
    // run's own, so corpus and artifact folders are given as absolute paths.
    char scratch[] = "/tmp/fuzz_host_start.XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) abort();
    lmp_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c) {
            word += c;
        } else {
            words.push_back(word);
            word.clear();
        }
    }
    words.push_back(word);
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    HostOptions options = host_parse_options(args.data(), (int)args.size());
    (void)options;

    FILE* config = fopen("config.json", "wb");
    if (!config) abort();
    fwrite(data, 1, size, config);
    fclose(config);
    std::string value = "left over";
    if (!player_read_config("player_program_dir", value) && !value.empty()) abort();
    return 0;
}
