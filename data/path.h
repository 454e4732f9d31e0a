#pragma once

#include <string>

// Operations on path strings; a class of static members only.
class Path {
public:
    Path() = delete;

    // Turns every backslash into a forward slash, in place; nothing else
    // changes.
    static void uniform(std::string& path);
};
