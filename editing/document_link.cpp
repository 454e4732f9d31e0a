/*
 * Sorts a link target into one of four actions by tests whose order matters. Web addresses are
 * recognised before the check for climbing, so ".." inside one does not refuse it, while file
 * targets must pass that check before they are joined to "docs".
 */
#include "document_link.h"

#include "path.h"
#include "text.h"

namespace {

// A ".." segment, with either separator, would climb out of "docs".
bool climbs(const std::string& target) {
    // Compares whole segments: "a/../b" climbs, "a..b" does not. The last segment ends at the
    // string's end, which puts start past it and stops the loop.
    std::size_t start = 0;
    while (start <= target.size()) {
        std::size_t end = target.find_first_of("/\\", start);
        if (end == std::string::npos) end = target.size();
        if (target.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isWebAddress(const std::string& target) {
    return text_starts_with(target.c_str(), "http://", true) || text_starts_with(target.c_str(), "https://", true);
}

}  // namespace

DocumentLink document_link(const std::string& target) {
    DocumentLink link;
    if (!target.empty() && target[0] == '#') {
        link.action = DocumentLink::Action::Scroll;
        link.anchor = target;
        return link;
    }
    if (isWebAddress(target)) {
        link.action = DocumentLink::Action::Desktop;
        link.path = target;
        return link;
    }
    if (climbs(target)) return link;
    std::string path = Path::combine("docs", target.c_str());
    std::string base, extension;
    Path::splitBaseFilename(path, base, extension);
    if (!extension.empty()) {
        link.action = DocumentLink::Action::Desktop;
        link.path = path;
        return link;
    }
    // The anchor keeps its '#', and is cut off before ".md" is added: "guide#setup" opens guide.md
    // at "#setup".
    std::size_t hash = path.find('#');
    if (hash != std::string::npos) {
        link.anchor = path.substr(hash);
        path.erase(hash);
    }
    link.action = DocumentLink::Action::Open;
    link.path = path + ".md";
    return link;
}
