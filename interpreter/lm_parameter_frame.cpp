// The parts of binding parameters and of recursive activations' frames
// that run out of line: making, looking up and destroying frames, the
// capturing lambda's chain and the general ways of binding and resetting.
#include "lm_parameter_frame.h"

_param_frame_t* _new_parameter_frame(_routine_t* r) {
    unsigned count = r->named_parameters;
    _param_frame_t* frame = (_param_frame_t*)lm_malloc(sizeof(_param_frame_t) + sizeof(_param_slot_t) * count);
    frame->count = count;
    frame->scope = nullptr;
    frame->table = _ht_create(_HT_BUCKETS, _ht_cmp_string, _ht_hash_string, nullptr);
    _param_slot_t* slot = _frame_slots(frame);
    for (_ls_node_t* p = r->parameters->next; slot != _frame_slots(frame) + count; p = p->next, ++slot) {
        _var_t* param = (_var_t*)p->data;
        _ls_node_t* hit = _ht_find(frame->table, param->name);
        _object_t* owner = hit ? (_object_t*)hit->data : nullptr;
        if (!owner) {
            _create_var(&owner, param->name, 0);
            _ht_set_or_insert(frame->table, param->name, owner);
        }
        slot->owner = owner;
        slot->param = param;
    }
    return frame;
}

void _look_up_owners(_param_frame_t* frame) {
    for (_param_slot_t* slot = _frame_slots(frame); slot != _frame_slots(frame) + frame->count; ++slot) {
        _ls_node_t* hit = _ht_find(frame->table, slot->param->name);
        slot->owner = hit ? (_object_t*)hit->data : nullptr;
    }
}

void _destroy_parameter_frame(_param_frame_t* frame) {
    if (frame->scope) {
        frame->scope->var_dict = nullptr;
        _destroy_scope(frame->scope);
    }
    _ht_foreach(frame->table, _destroy_object);
    _ht_destroy(frame->table);
    lm_free(frame);
}

void _destroy_spare_frames(_routine_t* r) {
    while (_param_frame_t* frame = _take_spare_frame(r)) _destroy_parameter_frame(frame);
}

// A lambda's reference scope gets a table of parameter copies of its own;
// only a script routine keeps spare ones.
static inline _param_frame_t* _give_own_parameters(_running_context_t* scope, _routine_t* r) {
    if (scope->meta != _SCOPE_REF || !r->parameters || !r->parameters->next) return nullptr;
    _param_frame_t* frame = _new_parameter_frame(r);
    scope->var_dict = frame->table;
    return frame;
}

// A capturing lambda's chain: only there can its own scope be a reference
// scope, which takes the parameter copies. Out of line, since most lambdas
// capture nothing; the two come back in registers, so that the call's frame
// keeps neither in memory.
_LM_OUT_OF_LINE _linked_chain_t _link_captured_chain(lm_interpreter_t* s, _routine_t* r, unsigned* links) {
    _running_context_t* scope = _link_captured_scope_chain(s, r, links);
    _param_frame_t* frame = _give_own_parameters(scope, r);
    if (frame) _names_changed();
    return {scope, frame};
}

// A recursive call of a routine enters a reference scope standing for the
// routine's own, with a table of parameter copies when it has parameters. A
// kept frame, which only a routine with parameters has, comes with the
// reference scope it was kept with, which stands for the same scope with the
// same table as when it was last entered (a reference scope's ref and table
// are set only as it is made), so neither is built again nor compared.
// Without a kept frame, the scope and its frame are built afresh, out of
// line: a recursion keeps a frame for each depth it reached.
_LM_OUT_OF_LINE _running_context_t* _enter_new_recursive_scope(lm_interpreter_t* s, _routine_t* r,
                                                               _param_frame_t** frame_out) {
    _running_context_t* scope = _new_reference_scope(s, r->scope);
    if (r->parameters && r->parameters->next) {
        _param_frame_t* frame = _new_parameter_frame(r);
        scope->var_dict = frame->table;
        *frame_out = frame;
        _remember_parameter_copies(s, r, scope, frame);
    }
    _enter_scope(s, scope);
    return scope;
}

// A frame's copies are cleared objects whenever the frame is handed out: it
// was just made, or kept only once every copy was nil again, and nothing
// reaches a kept frame. Binding starts at the parameter at index from.
_LM_OUT_OF_LINE void _bind_each_parameter(_param_frame_t* frame, _routine_t* r, _bound_args_t* bound, unsigned from) {
    unsigned count = bound->count;
    if (frame) {
        for (unsigned index = from; index < count; ++index) {
            _var_t* var = _parameter_var(frame, nullptr, index);
            if (var) _move_argument(&bound->values[index], var->data);
            else _drop_argument(&bound->values[index]);
        }
        return;
    }
    _ls_node_t* p = r->parameters->next;
    for (unsigned index = 0; index < from; ++index) p = p->next;
    for (unsigned index = from; index < count; ++index, p = p->next) {
        _object_t* held = ((_var_t*)p->data)->data;
        if (held->type == _KIND_STRING && held->is_ref) held->data.string = nullptr;
        if (_owns_nothing(held)) _clear_plain_object(held);
        else _dispose_object(held);
        _move_argument(&bound->values[index], held);
    }
}

// After the body the parameters go back to nil; an owned string is only
// freed when the statement ends, since the result may still point into it.
// The answer is whether the parameter's variable holds nil now, as a
// recursive activation's kept copies must. What owns something is let go
// of out of line, so that the loops over the parameters keep their values
// in registers.
_LM_OUT_OF_LINE bool _reset_owning_parameter(lm_interpreter_t* s, _object_t* obj) {
    if (obj->type == _KIND_STRING) {
        if (!obj->is_ref && obj->data.string) _mark_edge_destroy_string(s->temporary_objects, obj->data.string);
        obj->data.string = nullptr;
        obj->is_ref = 0;
    }
    return _dispose_object(obj);
}

// Whether every parameter holds nil again. A recursive activation's copies
// are reached through its frame, the routine's own variables through the
// parameter list.
_LM_OUT_OF_LINE bool _reset_each_parameter(lm_interpreter_t* s, _param_frame_t* frame, _routine_t* r) {
    bool blank = true;
    unsigned count = r->named_parameters;
    if (frame) {
        for (unsigned index = 0; index < count; ++index)
            blank = _reset_parameter(s, _parameter_var(frame, nullptr, index)) && blank;
        return blank;
    }
    _ls_node_t* p = r->parameters ? r->parameters->next : nullptr;
    for (unsigned index = 0; index < count; ++index, p = p->next)
        blank = _reset_parameter(s, (_var_t*)p->data) && blank;
    return blank;
}

// Whether a recursive activation's table holds exactly one empty copy of
// each parameter and nothing else, as a fresh table would.
bool _holds_only_blank_parameters(_ht_node_t* table, _routine_t* r) {
    unsigned distinct = 0;
    for (_ls_node_t* p = r->parameters->next; p && !_is_var_args(p->data); p = p->next) {
        _var_t* param = (_var_t*)p->data;
        _ls_node_t* hit = _ht_find(table, param->name);
        _object_t* owner = hit ? (_object_t*)hit->data : nullptr;
        if (!owner || owner->type != _KIND_VAR || !owner->data.variable->data ||
            owner->data.variable->data->type != _KIND_NIL)
            return false;
        bool repeated = false;
        for (_ls_node_t* q = r->parameters->next; q != p; q = q->next)
            repeated = repeated || strcmp(((_var_t*)q->data)->name, param->name) == 0;
        if (!repeated) ++distinct;
    }
    return _ht_count(table) == distinct;
}
