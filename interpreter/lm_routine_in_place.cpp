// Which routines a recursive call may run in place: in the scope of the
// activation that makes it, the caller's parameter values kept aside
// meanwhile (lm_routines.cpp, _invoke_in_place). That holds for a body that
// can neither make a name in its scope nor let anything keep the scope: it
// reads and writes only its own parameters, calls only itself (never what
// a parameter holds), and has no statement but IF and RETURN over
// expressions, so no loop, local, lambda, jump or native function comes
// into it.
#include <cstring>

#include "lm_internal.h"

// A parameter list of at most a few distinct names, with no "..." in it:
// a name listed twice is one variable, which two saved values would
// restore in the wrong order.
static bool _has_few_distinct_parameters(const _routine_t* r) {
    if (!r->parameters || r->variadic || r->named_parameters > _IN_PLACE_PARAMETERS) return false;
    for (_ls_node_t* p = r->parameters->next; p; p = p->next) {
        if (_is_var_args(p->data)) return false;
        for (_ls_node_t* q = r->parameters->next; q != p; q = q->next)
            if (q->data == p->data || strcmp(((_var_t*)q->data)->name, ((_var_t*)p->data)->name) == 0) return false;
    }
    return true;
}

static bool _names_parameter(const _routine_t* r, const _var_t* var) {
    if (!_is_plain_name(var)) return false;
    for (_ls_node_t* p = r->parameters->next; p; p = p->next)
        if (strcmp(((_var_t*)p->data)->name, var->name) == 0) return true;
    return false;
}

static bool _is_in_place_keyword(lm_func_t fn) {
    static const lm_func_t keywords[] = {
        _core_if,     _core_then,         _core_elseif,        _core_else, _core_endif,
        _core_return, _core_open_bracket, _core_close_bracket, _core_not,  _core_neg,
    };
    for (lm_func_t keyword : keywords)
        if (fn == keyword) return true;
    return false;
}

static bool _stays_in_place(const _routine_t* r, _ls_node_t* at) {
    _object_t* token = _node_object(at);
    switch (token->type) {
    case _KIND_EOL:
    case _KIND_INTEGER:
    case _KIND_REAL:
    case _KIND_STRING: return true;
    case _KIND_SEPARATOR: return token->data.separator == ',' || token->data.separator == ':';
    case _KIND_VAR:
        return _names_parameter(r, token->data.variable) && !_is_func(_node_object(at->next), _core_open_bracket);
    case _KIND_ROUTINE: return token->data.routine == r;
    case _KIND_FUNC: return token->data.func->infix || _is_in_place_keyword(token->data.func->pointer);
    default: return false;
    }
}

static bool _body_stays_in_place(const _routine_t* r) {
    for (_ls_node_t* at = r->entry; at; at = at->next) {
        _object_t* token = _node_object(at);
        if (_is_func(token, _core_enddef)) return true;
        if (!token || !_stays_in_place(r, at)) return false;
    }
    return false;
}

void _learn_in_place(lm_interpreter_t* s, _routine_t* r) {
    bool fits = !s->plain && r->type == _ROUTINE_SCRIPT && !r->instance && !r->is_cloned && r->entry &&
                _has_few_distinct_parameters(r) && _body_stays_in_place(r);
    r->in_place = fits ? _IN_PLACE_YES : _IN_PLACE_NO;
}
