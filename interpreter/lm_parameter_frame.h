#pragma once
// What a call binds and where: the arguments it has evaluated, the
// parameter frame a recursive activation keeps its parameter copies in,
// and the binding and resetting of parameters (lm_parameter_frame.cpp holds
// what runs out of line). The calls in lm_routines.cpp are their only
// users; what is inline here is inline in them, as it was when the two were
// one file.
#include <cstring>

#include "lm_internal.h"

// Arguments are evaluated in the caller's scopes before the routine's scope
// is entered, each into the form its parameter holds it in, as the public
// value gives it: a string is the parameter's own copy, a counted payload
// brings one holder, a routine that is no lambda is only shown. The values
// of a short parameter list stay in the record itself.
enum { _INLINE_ARGS = 3 };

typedef struct _bound_args_t {
    _object_t* values;
    unsigned count;
    _ls_node_t* extra;
    _object_t inline_values[_INLINE_ARGS];
} _bound_args_t;

// Moves an argument into a cleared object; nothing reads the argument
// after. A number's value is its first four bytes, and nothing reads the
// rest of an argument that holds one.
static inline void _move_argument(_object_t* arg, _object_t* into) {
    // Read once: the writes may alias the argument for all the compiler knows.
    _data_e kind = arg->type;
    into->type = kind;
    into->is_ref = arg->is_ref;
    if (_is_number_kind(kind)) memcpy(&into->data, &arg->data, 4);
    else memcpy(&into->data, &arg->data, sizeof(into->data));
}

// A taken argument is nil, which leaves nothing to drop.
static inline void _drop_argument(_object_t* arg) {
    if (arg->type == _KIND_NIL) return;
    _dispose_object(arg);
    arg->type = _KIND_NIL;
}

// What a parameter's name remembered for the caller when the activation took
// its memory over: the caller's scope, null when the memory held nothing
// for the caller, and what the name named there.
typedef struct _caller_memory_t {
    _running_context_t* scope;
    _object_t* found;
} _caller_memory_t;

// One parameter of a recursive activation: the holder of its copy in the
// frame's table (a name listed twice has one copy), its name in the
// routine's list, which never changes once the routine is defined, and what
// the name remembered for the caller.
typedef struct _param_slot_t {
    _object_t* owner;
    _var_t* param;
    _caller_memory_t caller;
} _param_slot_t;

// A recursive activation's own parameters: its table of parameter copies
// and, right after the frame, a slot for each parameter in the order of the
// parameter list. The holders are the table's own as long as no name table
// has changed since they were last looked up. A kept frame keeps the
// reference scope it held its table for, off the chain; the scope is read
// only while the frame is kept, so a frame handed out keeps it as well
// until it is kept again or freed.
typedef struct _param_frame_t {
    _ht_node_t* table;
    unsigned count;
    _running_context_t* scope;
    // The generation the names were remembered at as the activation began.
    uint64_t remembered_at;
    // While kept: the frame kept before this one.
    _param_frame_t* next_spare;
} _param_frame_t;

// The slots stand at a fixed distance from the frame, so reaching them loads
// nothing.
static inline _param_slot_t* _frame_slots(_param_frame_t* frame) { return (_param_slot_t*)(frame + 1); }

// The scope a lambda's call runs in and the parameter copies given to it.
struct _linked_chain_t {
    _running_context_t* scope;
    _param_frame_t* frame;
};

// Out of line, in lm_parameter_frame.cpp.
_param_frame_t* _new_parameter_frame(_routine_t* r);
void _look_up_owners(_param_frame_t* frame);
void _destroy_parameter_frame(_param_frame_t* frame);
_LM_OUT_OF_LINE _linked_chain_t _link_captured_chain(lm_interpreter_t* s, _routine_t* r, unsigned* links);
_LM_OUT_OF_LINE _running_context_t* _enter_new_recursive_scope(lm_interpreter_t* s, _routine_t* r,
                                                               _param_frame_t** frame_out);
_LM_OUT_OF_LINE void _bind_each_parameter(_param_frame_t* frame, _routine_t* r, _bound_args_t* bound, unsigned from);
_LM_OUT_OF_LINE bool _reset_owning_parameter(lm_interpreter_t* s, _object_t* obj);
_LM_OUT_OF_LINE bool _reset_each_parameter(lm_interpreter_t* s, _param_frame_t* frame, _routine_t* r);
bool _holds_only_blank_parameters(_ht_node_t* table, _routine_t* r);

// Recursive activations' parameter frames.

// Runs step on each index below count in order while it answers true; the
// answer is the index it stopped at. One parameter, the commonest list, is
// stepped over without a loop. The step is a function named at compile time
// and given what it needs by value, so no local of the call's has its
// address taken, which would keep it in the call's native frame.
template <auto step, typename... Context>
_LM_INLINE static inline unsigned _step_while(unsigned count, Context... context) {
    if (count == 1) return step(0u, context...) ? 1 : 0;
    unsigned index = 0;
    while (index < count && step(index, context...)) ++index;
    return index;
}

// The frame kept last, which the next recursive activation takes, so that
// each depth of a recursion gets back the frame it had; null with none kept.
_LM_INLINE static inline _param_frame_t* _take_spare_frame(_routine_t* r) {
    _param_frame_t* frame = r->spare_frames;
    if (frame) {
        r->spare_frames = frame->next_spare;
        --r->spare_frame_count;
    }
    return frame;
}

_LM_INLINE static inline void _keep_spare_frame(_routine_t* r, _param_frame_t* frame) {
    frame->next_spare = r->spare_frames;
    r->spare_frames = frame;
    ++r->spare_frame_count;
}

// Seen from the scope a frame's table is in, each parameter's name names
// the copy in the table, unless the routine is a method, whose instance
// comes first. The body's names remember that at once: each activation
// looks them up from a scope of its own, which their memory of the
// caller's does not answer for. Entering the scope or binding may change
// names; their memory then no longer holds, as for any change.
// What each name remembered for the caller in this routine, at this
// generation, is kept for the activation's end.
_LM_INLINE static inline bool _remember_parameter_copy(unsigned index, _param_slot_t* slots, lm_interpreter_t* s,
                                                       _routine_t* r, _running_context_t* scope, uint64_t now) {
    _param_slot_t* slot = &slots[index];
    _var_t* param = slot->param;
    _name_cache_t* cache = &param->cache;
    bool named = slot->owner && !param->dots;
    if (named && cache->generation == now && cache->owner == s && cache->routine == r) {
        // Remembered for the caller in this routine now: only what the
        // name names and from where differs.
        slot->caller.scope = cache->scope;
        slot->caller.found = cache->found;
        cache->scope = scope;
        cache->found = slot->owner;
        return true;
    }
    slot->caller.scope = nullptr;
    if (named) _remember_plain_name(param, s, now, scope, r, slot->owner);
    return true;
}

_LM_INLINE static inline void _remember_parameter_copies(lm_interpreter_t* s, _routine_t* r, _running_context_t* scope,
                                                         _param_frame_t* frame) {
    if (r->instance) return;
    uint64_t now = _name_generation_now();
    frame->remembered_at = now;
    _step_while<_remember_parameter_copy>(frame->count, _frame_slots(frame), s, r, scope, now);
}

// The caller, a recursive activation of the same routine nearly always, reads
// its parameters again right after the call (n - 2 after fib(n - 1)): each
// name gets back what it remembered for the caller, which holds as long as no
// name table has changed since, as any memory does.
_LM_INLINE static inline bool _give_back_memory_of(unsigned index, const _param_slot_t* slots, lm_interpreter_t* s,
                                                   _routine_t* r, uint64_t at) {
    const _param_slot_t* slot = &slots[index];
    if (_running_context_t* scope = slot->caller.scope)
        _remember_plain_name(slot->param, s, at, scope, r, slot->caller.found);
    return true;
}

_LM_INLINE static inline void _give_back_caller_memory(lm_interpreter_t* s, _routine_t* r, _param_frame_t* frame) {
    if (r->instance) return;
    // Read once: the memory written may alias the frame for all the compiler knows.
    uint64_t at = frame->remembered_at;
    _step_while<_give_back_memory_of>(frame->count, (const _param_slot_t*)_frame_slots(frame), s, r, at);
}

// A kept reference scope was kept with no lambda referring to it, and its
// value was handed over after, which leaves it nil; its link to the chain
// is set as it is entered. What the body may have left is renewed.
_LM_INLINE static inline void _renew_kept_scope(_running_context_t* scope) {
    scope->next_loop_var = nullptr;
    scope->calc_depth = -1;
}

_LM_INLINE static inline _running_context_t* _enter_recursive_scope(lm_interpreter_t* s, _routine_t* r,
                                                                    _param_frame_t** frame_out) {
    _param_frame_t* frame = _take_spare_frame(r);
    *frame_out = frame;
    if (!frame) return _enter_new_recursive_scope(s, r, frame_out);
    _running_context_t* scope = frame->scope;
    _renew_kept_scope(scope);
    _remember_parameter_copies(s, r, scope, frame);
    _enter_scope_as(s, scope, false, false);
    return scope;
}

// Binding and resetting parameters.

// Nil and numbers, nearly all a parameter ever holds, are never shared, so
// clearing is all they need, and only up to the end of their word: nothing
// reads their data past it. Inline in the call, since a call costs as much
// as the few wide writes.
_LM_INLINE static inline void _clear_plain_object(_object_t* obj) { memset(obj, 0, _COMPACT_OBJECT_BYTES); }

// The variable that holds the parameter at index, p being its node: a
// recursive activation has its own copies.
static _var_t* _parameter_var(_param_frame_t* frame, _ls_node_t* p, unsigned index) {
    if (!frame) return (_var_t*)p->data;
    _object_t* owner = _frame_slots(frame)[index].owner;
    return owner ? owner->data.variable : nullptr;
}

// The argument at index goes to its copy when the copy is there.
_LM_INLINE static inline bool _bind_to_copy(unsigned index, _param_frame_t* frame, _bound_args_t* bound) {
    _var_t* var = _parameter_var(frame, nullptr, index);
    if (var) _move_argument(&bound->values[index], var->data);
    return var != nullptr;
}

// Binds the parameters while each one's holder is there and holds nil or a
// number, as it nearly always does, in loops without a call, which take
// none of the registers the call around them keeps its values in; the
// first that needs more, and those after it, take the general way.
_LM_INLINE static inline void _bind_parameters(_param_frame_t* frame, _routine_t* r, _bound_args_t* bound) {
    unsigned count = bound->count;
    unsigned index = 0;
    if (frame) {
        index = _step_while<_bind_to_copy>(count, frame, bound);
    } else if (count) {
        _ls_node_t* p = r->parameters->next;
        for (; index < count; ++index, p = p->next) {
            _object_t* held = ((_var_t*)p->data)->data;
            if (!_owns_nothing(held)) break;
            _clear_plain_object(held);
            _move_argument(&bound->values[index], held);
        }
    }
    if (index < count) _bind_each_parameter(frame, r, bound, index);
}

_LM_INLINE static inline bool _reset_parameter(lm_interpreter_t* s, _var_t* var) {
    if (!var || !var->data) return false;
    _object_t* obj = var->data;
    if (!_owns_nothing(obj)) return _reset_owning_parameter(s, obj);
    _clear_plain_object(obj);
    return true;
}

static inline bool _holds_plain(_var_t* var) { return var && var->data && _owns_nothing(var->data); }

// The copy at index is cleared when it holds nil or a number.
_LM_INLINE static inline bool _clear_plain_copy(unsigned index, _param_frame_t* frame) {
    _var_t* var = _parameter_var(frame, nullptr, index);
    bool plain = _holds_plain(var);
    if (plain) _clear_plain_object(var->data);
    return plain;
}

// Clears the parameters while each holds nil or a number, as they nearly
// always do; the answer is whether all did. With no call in the loops, the
// loops take none of the registers that the call around them keeps its
// values in.
_LM_INLINE static inline bool _clear_plain_parameters(_param_frame_t* frame, _routine_t* r) {
    unsigned count = r->named_parameters;
    if (frame) return _step_while<_clear_plain_copy>(count, frame) == count;
    _ls_node_t* p = r->parameters ? r->parameters->next : nullptr;
    for (unsigned index = 0; index < count; ++index, p = p->next) {
        _var_t* var = (_var_t*)p->data;
        if (!_holds_plain(var)) return false;
        _clear_plain_object(var->data);
    }
    return true;
}

// A parameter cleared already is cleared again, which changes nothing, when
// a later one takes the general way.
_LM_INLINE static inline bool _reset_parameters(lm_interpreter_t* s, _param_frame_t* frame, _routine_t* r) {
    return _clear_plain_parameters(frame, r) || _reset_each_parameter(s, frame, r);
}

// Whether a routine's own scope holds its parameter variables and nothing
// else. The answer is kept for as long as no name table changes; the
// routine's own scope keeps its table and the routine its parameter list
// from their making on, so a kept answer needs neither asked again.
_LM_INLINE static inline bool _holds_only_parameters(_routine_t* r, _running_context_t* scope) {
    if (scope != r->scope || scope->referred_lambdas) return false;
    uint64_t now = _name_generation_now();
    if (r->bare_scope_generation == now) return true;
    if (!scope->var_dict || !r->parameters) return false;
    unsigned distinct = 0;
    for (_ls_node_t* p = r->parameters->next; p && !_is_var_args(p->data); p = p->next) {
        _var_t* param = (_var_t*)p->data;
        _ls_node_t* hit = _ht_find(scope->var_dict, param->name);
        _object_t* owner = hit ? (_object_t*)hit->data : nullptr;
        if (!owner || owner->type != _KIND_VAR || owner->data.variable != param) return false;
        bool repeated = false;
        for (_ls_node_t* q = r->parameters->next; q != p; q = q->next) repeated = repeated || q->data == param;
        if (!repeated) ++distinct;
    }
    if (_ht_count(scope->var_dict) != distinct) return false;
    r->bare_scope_generation = now;
    return true;
}

// Keeps the parameter frame of a recursive activation that ends, with its
// reference scope, so the next one builds neither again; the answer is
// whether it did. Untouched is whether no name table has changed since the
// activation began; then the table still holds the frame's copies and
// nothing else, and blank tells whether the copies are all nil again, as
// resetting them found. Only a script routine keeps spare frames, which the
// call's copy for script routines knows without reading the routine's kind.
template <bool lambda>
_LM_INLINE static inline bool _keep_parameter_frame(_routine_t* r, _running_context_t* scope, _param_frame_t* frame,
                                                    bool untouched, bool blank) {
    bool keep = !lambda && !r->is_cloned && r->spare_frame_count < _MAX_SPARE_RECORDS &&
                scope->var_dict == frame->table && !scope->referred_lambdas;
    if (keep && untouched) {
        keep = blank;
    } else if (keep) {
        keep = _holds_only_blank_parameters(frame->table, r);
        if (keep) _look_up_owners(frame);
    }
    if (keep) {
        frame->scope = scope;
        _keep_spare_frame(r, frame);
        return true;
    }
    // The table stays with the scope, which frees it.
    lm_free(frame);
    return false;
}
