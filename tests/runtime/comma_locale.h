#pragma once
// A comma-decimal process locale for tests: an installed German locale, or
// else one compiled for the test program with localedef into a temporary
// folder found through LOCPATH (removed when the program ends). Include it
// in one source file of a test program.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// glibc keeps the parsed LOCPATH list of every setlocale and newlocale that
// loads a locale from it, and never frees it; the test's own locale folder is
// found through LOCPATH, so that list is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace comma_locale {

struct Compiled {
    std::string dir;
    bool ok = false;
    Compiled() {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            ok = true;
        } else {
            char pattern[] = "/tmp/orvane-locale-XXXXXX";
            if (mkdtemp(pattern)) {
                dir = pattern;
                std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
                if (std::system(command.c_str()) == 0) {
                    setenv("LOCPATH", dir.c_str(), 1);
                    ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
                }
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~Compiled() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

// Makes the process locale the comma-decimal one; false (the locale left
// at "C") when none can be had here.
inline bool enter() {
    static Compiled locale;
    if (locale.ok && std::setlocale(LC_ALL, "de_DE.UTF-8") && std::string(std::localeconv()->decimal_point) == ",")
        return true;
    std::setlocale(LC_ALL, "C");
    return false;
}

inline void leave() { std::setlocale(LC_ALL, "C"); }

}  // namespace comma_locale
