#include "locale_guard.h"

namespace {

int category_mask(int category) {
    switch (category) {
        case LC_ALL: return LC_ALL_MASK;
        case LC_COLLATE: return LC_COLLATE_MASK;
        case LC_CTYPE: return LC_CTYPE_MASK;
        case LC_MESSAGES: return LC_MESSAGES_MASK;
        case LC_MONETARY: return LC_MONETARY_MASK;
        case LC_NUMERIC: return LC_NUMERIC_MASK;
        case LC_TIME: return LC_TIME_MASK;
        default: return 0;
    }
}

}  // namespace

LocaleGuard::LocaleGuard(int category, const char* locale) {
    int mask = category_mask(category);
    if (mask == 0 || !locale) return;
    // The new locale starts as a copy of the one in force on this thread
    // (the global one when the thread has none of its own), so only the
    // asked-for category changes.
    locale_t base = duplocale(uselocale(static_cast<locale_t>(0)));
    if (!base) return;
    installed_ = newlocale(mask, locale, base);
    if (!installed_) {
        freelocale(base);
        return;
    }
    saved_ = uselocale(installed_);
}

LocaleGuard::~LocaleGuard() {
    if (!installed_) return;
    uselocale(saved_);
    freelocale(installed_);
}
