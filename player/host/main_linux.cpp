// The executable's entry: where it lives, then the player's whole life.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "orvane.h"
#include "platform.h"

int main(int argc, char** argv) {
    // The console is a log to watch while the player runs.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 0) {
        char resolved[PATH_MAX + 1] = {};
        if (realpath(argv[0], resolved)) platform_bin_path = resolved;
    }
    std::vector<const char*> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return lmh_main(args.empty() ? nullptr : args.data(), (int)args.size());
}
