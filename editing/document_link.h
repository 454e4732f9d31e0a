#pragma once
// What following a link of a document does, decided from its target alone.
#include <string>

struct DocumentLink {
    enum class Action {
        // Scroll to the heading named by anchor.
        Scroll,
        // Hand path to the desktop's handler (a web address or a file of "docs").
        Desktop,
        // Open path (a document of "docs") in the viewer, then scroll to anchor when set.
        Open,
        // A target that would leave "docs": nothing happens.
        Refused,
    };
    Action action = Action::Refused;
    std::string path;
    std::string anchor;
};

DocumentLink document_link(const std::string& target);
