#pragma once
// The coding tips: an outline of a BASIC source, the classes it declares
// and the routines (def … enddef) of each class and of the global scope,
// with the lines they begin and end on. The scan runs as a background task
// on a private copy of the source lines; its result is sealed into the
// shared tips on the thread that updates the work queue.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "task.h"

class CodeFunction {
public:
    CodeFunction() = default;
    CodeFunction(unsigned begin, std::string name) : begin_(begin), name_(std::move(name)) {}

    unsigned begin() const { return begin_; }
    // 0 while no enddef was seen.
    unsigned end() const { return end_; }
    void end(unsigned line) { end_ = line; }
    const std::string& name() const { return name_; }

private:
    unsigned begin_ = 0;
    unsigned end_ = 0;
    std::string name_;
};

class CodeScope {
public:
    CodeScope() = default;
    CodeScope(bool global, unsigned begin, const std::string& scope)
        : global_(global), begin_(begin), scope_(scope) {}

    bool global() const { return global_; }
    unsigned begin() const { return begin_; }
    unsigned end() const { return end_; }
    void end(unsigned line) { end_ = line; }
    // The class name; empty for the global scope.
    const std::string& scope() const { return scope_; }
    const std::list<CodeFunction>& functions() const { return functions_; }
    std::list<CodeFunction>& functions() { return functions_; }
    CodeFunction* function(const std::string& name);
    void addFunction(unsigned begin, const std::string& name) { functions_.emplace_back(begin, name); }

private:
    bool global_ = false;
    unsigned begin_ = 0;
    unsigned end_ = 0;
    std::string scope_;
    std::list<CodeFunction> functions_;
};

class CodeScopeList : public std::list<CodeScope> {
public:
    // The first scope of that name, or null.
    CodeScope* get(const std::string& name);
};

class CodeTips {
public:
    // Grows by one with every sealed scan.
    unsigned fingerprint() const { return fingerprint_; }
    const CodeScopeList& scopes() const { return scopes_; }
    // The source lines for the next scan.
    const std::vector<std::string>& lines() const { return lines_; }
    void lines(const std::vector<std::string>& value) { lines_ = value; }

private:
    friend class TaskCodeTips;

    unsigned fingerprint_ = 0;
    CodeScopeList scopes_;
    std::vector<std::string> lines_;
};

class TaskCodeTips : public Task {
public:
    // A scan of the tips' lines, copied now on the owner's thread; null
    // when memory cannot be had.
    static TaskCodeTips* create(const std::shared_ptr<CodeTips>& tips);

    explicit TaskCodeTips(const std::shared_ptr<CodeTips>& tips);
    ~TaskCodeTips() override;
    unsigned long long seal() override;
    bool done() const override { return true; }
    bool responsed() const override { return responsedFlag(); }
    using Task::responsed;

    // The scan, run on the worker.
    void operate(Task*);

private:
    std::shared_ptr<CodeTips> tips_;
    std::vector<std::string> lines_;
    CodeScopeList scopes_;
};

// The identifier after keyword, which begins at `at` inside line: ASCII
// letters, digits, "_" and "$", and whole multi-byte UTF-8 characters.
std::string coding_tips_get_id(const std::string& line, const char* at, const char* keyword);
