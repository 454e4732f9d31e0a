// The statements of routines: CALL runs one or yields it as a value, DEF
// records a routine's parameters on the first pass and skips its body on
// every pass, ENDDEF returns from it, and "..." yields its extra arguments.
#include <cstring>

#include "lm_internal.h"

// CALL name(args) runs the routine as a statement; CALL(name) yields the
// routine itself as a value.
int _core_call(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    _ls_node_t* next = ast->next;
    _object_t* obj = _node_object(next);
    if (obj && _is_func(obj, _core_open_bracket)) {
        _ls_node_t* at = ast;
        int result = lm_attempt_open_bracket(s, (void**)&at);
        if (result != LM_FUNC_OK) return result;
        _object_t* target = _follow_var(_node_object(at));
        if (!target || target->type != _KIND_ROUTINE) {
            *l = at;
            return _handle_error_at_node(s, LM_ROUTINE_EXPECTED, at, LM_FUNC_ERR);
        }
        at = at->next;
        result = lm_attempt_close_bracket(s, (void**)&at);
        *l = at;
        if (result != LM_FUNC_OK) return result;
        lm_value_t value;
        memset(&value, 0, sizeof(value));
        value.type = LM_TYPE_ROUTINE;
        value.value.routine = target->data.routine;
        return lm_push_value(s, l, value);
    }
    _object_t* value = obj && obj->type == _KIND_VAR ? _follow_var(_resolve_name_token(s, obj)) : obj;
    if (!value || value->type != _KIND_ROUTINE) {
        *l = next;
        return _handle_error_at_node(s, LM_ROUTINE_EXPECTED, next, LM_FUNC_ERR);
    }
    _routine_t* r = obj->type == _KIND_ROUTINE ? _resolve_method(s, value->data.routine) : value->data.routine;
    s->in_call = true;
    int result = _eval_routine_statement(s, &next, r);
    s->in_call = false;
    *l = next;
    return result;
}

// DEF: the first pass records the parameters and where the body starts;
// every pass leaves the cursor after the matching ENDDEF, holding nothing.
int _core_def(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (s->jump_kinds & ~_JUMP_STRUCTURED)
        return _handle_error_at_node(s, LM_CANNOT_MIX_INSTRUCTIONAL_AND_STRUCTURED, ast, LM_FUNC_ERR);
    s->jump_kinds |= _JUMP_STRUCTURED;
    _ls_node_t* at = ast->next;
    if (!s->has_run) {
        _object_t* obj = _node_object(at);
        if (!obj || obj->type != _KIND_ROUTINE)
            return _handle_error_at_node(s, LM_ROUTINE_EXPECTED, at ? at : ast, LM_FUNC_ERR);
        _routine_t* r = obj->data.routine;
        if (r->entry) return _handle_error_at_node(s, LM_DUPLICATE_ROUTINE, at, LM_FUNC_ERR);
        at = at->next;
        if (!at || !_is_func(_node_object(at), _core_open_bracket))
            return _handle_error_at_node(s, LM_OPEN_BRACKET_EXPECTED, at ? at : ast, LM_FUNC_ERR);
        for (at = at->next; at && !_is_func(_node_object(at), _core_close_bracket); at = at->next) {
            _object_t* token = _node_object(at);
            if (!r->parameters) r->parameters = _ls_create();
            if (_is_func(token, _core_args)) {
                _append_var_args(r);
                at = at->next;
                break;
            }
            if (token->type != _KIND_VAR) continue;
            _ls_node_t* hit = _ht_find(r->scope->var_dict, token->data.variable->name);
            _object_t* held = hit ? (_object_t*)hit->data : nullptr;
            _add_parameter(r, held && held->type == _KIND_VAR ? held->data.variable : token->data.variable);
        }
        if (!at) return _handle_error_at_node(s, LM_CLOSE_BRACKET_EXPECTED, ast, LM_FUNC_ERR);
        r->entry = at->next;
        _learn_in_place(s, r);
    }
    int result = _skip_to(s, &at, _core_enddef, _KIND_FUNC);
    if (result != LM_FUNC_OK) return result;
    *l = at->next;
    return LM_FUNC_OK;
}

// ENDDEF returns (LM_SUB_RETURN) with the cursor on the popped return
// point; without one the run ends with its error.
int _core_enddef(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    _ls_node_t* point = (s->sub_stack.count == 0) ? nullptr : (_ls_node_t*)_ps_pop_above(&s->sub_stack, 0);
    if (point) {
        *l = point;
        return LM_SUB_RETURN;
    }
    // Nothing to return to: the error pending already is the one the run
    // ends with. Answering a return here would leave the cursor where it
    // is, for an enclosing loop to run the same statement again for ever.
    if (s->last_error != LM_SUCCESS) return LM_FUNC_ERR;
    return _handle_error_at_node(s, LM_NO_RETURN_POINT, ast, LM_FUNC_ERR);
}

// "..." in a routine body yields the next extra argument, then UNKNOWN.
int _core_args(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    *l = ast->next;
    lm_value_t value;
    if (!_shift_var_arg(s->var_args, &value)) {
        value.type = LM_TYPE_UNKNOWN;
        return lm_push_value(s, l, value);
    }
    if (value.type == LM_TYPE_STRING) {
        char* text = value.value.string;
        _mark_edge_destroy_string(s->temporary_objects, text);
        int result = lm_push_value(s, l, value);
        return result;
    }
    int result = lm_push_value(s, l, value);
    // The pushed value gained its own holder; the list's holder goes.
    _assign_public_value(&value, nullptr);
    return result;
}


