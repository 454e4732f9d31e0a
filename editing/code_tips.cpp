/*
 * Outlines the classes and routines of a BASIC source in one pass over its lines. The constructor
 * copies the lines from the shared tips, operate fills the task's own scopes_ from that copy, and
 * seal, which must follow the scan, hands the result to the tips. The current pointer says which
 * scope the next routine joins; it starts at the global scope and goes back there at endclass.
 */
#include "code_tips.h"

#include <cstring>

#include "encoding.h"
#include "lmp_interpreter.h"
#include "text.h"

namespace {

// A keyword at the very end of the line has no blank after it and opens nothing; "define x" is
// refused too, as an "i" follows "def".
bool blank_after(const std::string& line, std::size_t at, std::size_t length) {
    std::size_t next = at + length;
    return next < line.size() && (line[next] == ' ' || line[next] == '\t');
}

bool id_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// The length stays the same and bytes above 0x7F are left alone, so UTF-8 names stay whole;
// operate therefore stores names in lower case.
void lower_ascii(std::string& line) {
    for (char& c : line)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
}

// The bytes of a whole UTF-8 sequence at text[at], or 0 when it is cut short
// or broken.
std::size_t utf8_sequence(const std::string& text, std::size_t at) {
    std::size_t length = (std::size_t)encoding_expect_utf8_char(text.c_str() + at);
    if (length < 2 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if (((unsigned char)text[at + k] & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

CodeFunction* CodeScope::function(const std::string& name) {
    for (CodeFunction& f : functions_)
        if (f.name() == name) return &f;
    return nullptr;
}

CodeScope* CodeScopeList::get(const std::string& name) {
    for (CodeScope& scope : *this)
        if (scope.scope() == name) return &scope;
    return nullptr;
}

std::string coding_tips_get_id(const std::string& line, const char* at, const char* keyword) {
    // For "def foo(x)" with at on its first letter, from is 3, the rest is "foo(x)" and the loop
    // stops at "(", which gives "foo".
    std::size_t from = (std::size_t)(at - line.c_str()) + std::strlen(keyword);
    std::string rest = Text::trim(from < line.size() ? line.substr(from) : std::string());
    std::size_t end = 0;
    while (end < rest.size()) {
        unsigned char c = (unsigned char)rest[end];
        if (c < 0x80) {
            if (!id_byte(c)) break;
            ++end;
            continue;
        }
        std::size_t length = utf8_sequence(rest, end);
        if (!length) break;
        end += length;
    }
    return rest.substr(0, end);
}

TaskCodeTips* TaskCodeTips::create(const std::shared_ptr<CodeTips>& tips) { return lmp_new<TaskCodeTips>(tips); }

TaskCodeTips::TaskCodeTips(const std::shared_ptr<CodeTips>& tips)
    : Task(nullptr), tips_(tips), lines_(tips ? tips->lines() : std::vector<std::string>()) {
    operateWith([this](Task* task) { operate(task); });
}

TaskCodeTips::~TaskCodeTips() = default;

void TaskCodeTips::operate(Task*) {
    scopes_.clear();
    scopes_.emplace_back(true, 1, "");
    CodeScope* current = &scopes_.front();
    unsigned number = 0;
    for (std::string line : lines_) {
        ++number;
        lower_ascii(line);
        std::size_t found;
        // Each closing word is tested before the opening word it contains: "enddef" followed by a
        // blank would otherwise pass as a "def".
        if (line.find("enddef") != std::string::npos) {
            if (!current->functions().empty()) current->functions().back().end(number);
            continue;
        }
        if ((found = line.find("def")) != std::string::npos && blank_after(line, found, 3)) {
            std::string name = coding_tips_get_id(line, line.c_str() + found, "def");
            if (!name.empty() && !current->function(name)) current->addFunction(number, name);
            continue;
        }
        if (line.find("endclass") != std::string::npos) {
            current->end(number);
            current = &scopes_.front();
            continue;
        }
        if ((found = line.find("class")) != std::string::npos && blank_after(line, found, 5)) {
            std::string name = coding_tips_get_id(line, line.c_str() + found, "class");
            if (name.empty()) continue;
            // A class name met again reopens its earlier scope. The scopes sit in a list, so
            // current stays valid while others are added.
            current = scopes_.get(name);
            if (!current) current = &scopes_.emplace_back(false, number, name);
        }
    }
    scopes_.front().end(number);
    // A global scope without routines is dropped, so the first scope may be a class and the list
    // may end up empty.
    if (scopes_.front().functions().empty()) scopes_.pop_front();
}

unsigned long long TaskCodeTips::seal() {
    if (!tips_) return 0;
    tips_->scopes_ = scopes_;
    tips_->lines_.clear();
    ++tips_->fingerprint_;
    return 0;
}
