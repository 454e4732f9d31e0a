#pragma once
// The LMPInterpreter record, seen only by the wrapper's own files. Atomic
// fields are the ones the main thread touches while the interpreter thread
// runs; the entry texts are under the entry mutex; everything else belongs
// to the interpreter's thread.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "lmp_hooks.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "lm_wrapper_watch.h"

enum { LMP_CODE_BUFFER_SIZE = 1024 * 1024 };

struct LMPInterpreter {
    lm_interpreter_t* interpreter = nullptr;
    char* code_buffer = nullptr;
    void* userdata = nullptr;
    std::string one_off_error_message;
    lm_print_func_t printer = nullptr;
    lm_input_func_t inputer = nullptr;
    std::map<unsigned int, std::string> stk_type_names;
    std::map<long, std::string> ref_type_names;
    LMPImportingDirs* importing_dirs = nullptr;
    std::string importing_name;
    std::mutex entry_mutex;
    std::condition_variable entry_posted;
    unsigned long entry_postings = 0;
    std::string entry_dir;
    std::string entry_file;
    std::string entry_code;
    std::atomic<int> line_pointer{0};
    std::atomic<bool> paused{false};
    std::atomic<bool> stopped{true};
    std::atomic<bool> quitted{false};
    std::map<const LMPAliveChecker*, LMPAliveChecker> alive_checkers;
    std::set<LMPCallHandler*> call_handlers;
    // Kept in step with call_handlers; the depth limit lives only here.
    _wrapper_watch_t watch{};
    std::set<LMPDisposingHandler*> disposing_handlers;
    std::set<LMPGCHandler*> gc_handlers;
    std::set<LMPPurgingHandler*> purging_handlers;
    bool purging = false;
    bool async = false;
    std::atomic<void*> audio{nullptr};
    LMPCalcOperator calc_operator_add = nullptr;
    LMPCalcOperator calc_operator_sub = nullptr;
    LMPCalcOperator calc_operator_mul = nullptr;
    LMPCalcOperator calc_operator_div = nullptr;
    LMPCalcOperator calc_operator_neg = nullptr;
    void* co_dispatcher = nullptr;
    bool co_dispatch_on_stepped = true;
    LMPCondEvaluator cond_evaluator = nullptr;
    void* data_sequence = nullptr;
    std::atomic<void*> file_pather{nullptr};
    unsigned long long last_gc_stamp = 0;
    unsigned long long gc_interval = 0;
    void* memory_block = nullptr;
    std::atomic<bool> multithreaded{false};
    void* network_manager = nullptr;
    std::atomic<int> output_shown{0};
    void* persist_first = nullptr;
    void* persist_second = nullptr;
    void* plugin_api = nullptr;
    void* work_queue = nullptr;
};

// Lets the record's interpreter read the record's watch in place.
void lmp_publish_watch(LMPInterpreter* p);

// Registers the script functions the wrapper itself offers.
int lmp_register_script_funcs(LMPInterpreter* p);

// Calls each handler of a snapshot of the set, skipping one that left the
// live set during the pass, so a handler may remove another safely; stops at
// the first handler that answers non-zero and gives that answer. Every call
// dispatches here, so a snapshot of a few handlers stays on the stack.
template <typename Handler, typename Call>
int lmp_dispatch_until_failure(const std::set<Handler*>& live, Call call) {
    enum { INLINE_HANDLERS = 8 };
    size_t count = live.size();
    // A lone handler needs no snapshot: nothing runs before it that could
    // have removed it.
    if (count == 0) return 0;
    if (count == 1) return call(*live.begin());
    Handler* inline_snapshot[INLINE_HANDLERS];
    std::vector<Handler*> large_snapshot;
    Handler** snapshot = inline_snapshot;
    if (count > INLINE_HANDLERS) {
        large_snapshot.assign(live.begin(), live.end());
        snapshot = large_snapshot.data();
    } else {
        std::copy(live.begin(), live.end(), inline_snapshot);
    }
    for (size_t i = 0; i < count; ++i) {
        if (!live.count(snapshot[i])) continue;
        if (int result = call(snapshot[i])) return result;
    }
    return 0;
}

// As lmp_dispatch_until_failure, for handlers that answer nothing.
template <typename Handler, typename Call>
void lmp_dispatch(const std::set<Handler*>& live, Call call) {
    lmp_dispatch_until_failure(live, [&call](Handler* h) {
        call(h);
        return 0;
    });
}
