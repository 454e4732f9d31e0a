#include "lib_date_time.h"

#include <ctime>

// localtime_r, so that a plugin or another interpreter thread asking at the
// same time cannot overwrite the broken-down time half way.
unsigned long date_time_now(int* hour, int* minute, int* second) {
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    if (hour) *hour = local.tm_hour;
    if (minute) *minute = local.tm_min;
    if (second) *second = local.tm_sec;
    return (unsigned long)now;
}

const char* date_time_now_string() {
    static char text[80];
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    strftime(text, sizeof text, "%T", &local);
    return text;
}

void use_lib_date_time(LMPInterpreter*, bool) {}
