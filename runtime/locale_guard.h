#pragma once
// Scoped locale settings for the calling thread only. Each guard installs a
// thread locale (uselocale) that differs from what was in force in one
// category, and puts the previous one back when it dies; other threads, and
// the process-wide locale set once in main, never see the change. Guards
// nest in stack order.
#include <locale.h>

class LocaleGuard {
public:
    // `category` is a C locale category (LC_NUMERIC, LC_CTYPE, …). When the
    // locale is not installed or the category is unknown, nothing changes.
    LocaleGuard(int category, const char* locale);
    ~LocaleGuard();

    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    locale_t installed_ = nullptr;
    locale_t saved_ = nullptr;
};

// Makes the numeric category "C" on this thread, so "." is the decimal point
// of strtod and printf whatever the process's locale is.
class NumericFormatGuard {
public:
    NumericFormatGuard() : guard_(LC_NUMERIC, "C") {}

private:
    LocaleGuard guard_;
};
