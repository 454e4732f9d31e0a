#pragma once
// The printer and the inputer the BASIC-text fuzz targets give the
// programs they run: output goes nowhere and INPUT reads an empty line.

inline int fuzz_silent_printer(const char* format, ...) {
    (void)format;
    return 0;
}

inline int fuzz_empty_input(const char* prompt, char* buffer, int size) {
    (void)prompt;
    if (size > 0) buffer[0] = '\0';
    return 0;
}
