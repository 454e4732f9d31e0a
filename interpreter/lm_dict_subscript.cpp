// A dictionary entry named by a subscript: d(k) read inside an expression
// and the key of d(k) = v. The key is popped as a native function pops an
// argument, and the table is shown what its public value turns back into.
// A number key, by far the commonest, skips that round trip, and one that a
// plain token (or a unary minus before one) makes is read without an
// evaluation, as the evaluator would read it.
#include <cstring>

#include "lm_internal.h"
#include "lm_number_ops.h"

// The number after a unary minus that the evaluator's plan for "-k" reads
// without scanning: a number literal or a plain variable holding a number,
// under the depth checks its evaluation makes first.
static _object_t* _negated_number(lm_interpreter_t* s, _object_t* token) {
    if (s->eval_depth >= _MAX_EVAL_DEPTH || s->running_context->calc_depth != -1 || _native_stack_low(s))
        return nullptr;
    if (_is_number_kind(token->type)) return token;
    if (token->type == _KIND_VAR && token->data.variable->name[0] == '.') return nullptr;
    return _lone_number_within_limits(s, token);
}

// The number key one token makes, negated or not, read without an
// evaluation where the evaluator would come to it without running
// anything. False, with nothing done, when the key must be evaluated.
static bool _number_key_of(lm_interpreter_t* s, _object_t* token, bool negated, _object_t* key) {
    _object_t* value = negated ? _negated_number(s, token) : _lone_number(s, token);
    if (!value || !_is_number_kind(value->type)) return false;
    _object_t negation;
    if (negated) _negate_number(value, &negation);
    _number_via_public(negated ? &negation : value, key);
    return true;
}

// The same for the tokens from at up to a close bracket: one token that
// makes the whole key, or a unary minus before one.
static bool _plain_number_key(lm_interpreter_t* s, _ls_node_t* at, _object_t* key, bool* negated) {
    _object_t* token = _node_object(at);
    *negated = _is_func(token, _core_neg);
    if (*negated) {
        at = at->next;
        token = _node_object(at);
    }
    if (!token || !_is_func(_node_object(at->next), _core_close_bracket)) return false;
    return _number_key_of(s, token, *negated, key);
}

// Unary minus releases the scope's intermediate value, as its handler does.
static void _settle_negation(lm_interpreter_t* s, bool negated) {
    if (negated) _assign_public_value(&s->running_context->intermediate_value, nullptr);
}

void _no_subscript_key(_subscript_key_t* key) {
    key->is_number = false;
    memset(&key->value, 0, sizeof(lm_value_t));
}

// The key as lm_pop_value would pop it.
static int _pop_subscript_key(lm_interpreter_t* s, _ls_node_t** l, _subscript_key_t* key) {
    _object_t popped;
    popped.type = _KIND_NIL;
    int result = _pop_object(s, (void**)l, &popped);
    if (result != LM_FUNC_OK) return result;
    if (_is_number_kind(popped.type)) {
        key->is_number = true;
        _number_via_public(&popped, &key->number);
        return LM_FUNC_OK;
    }
    return _make_popped_public(s, &popped, &key->value);
}

// A plain number key between brackets needs no argument list: nothing in it
// could ask which list is open.
int _pop_bracketed_key(lm_interpreter_t* s, _ls_node_t** ast, _subscript_key_t* key) {
    _ls_node_t* open = (*ast)->next;
    bool negated = false;
    if (_is_func(_node_object(open), _core_open_bracket) && _plain_number_key(s, open->next, &key->number, &negated)) {
        _settle_negation(s, negated);
        key->is_number = true;
        _ls_node_t* close = negated ? open->next->next->next : open->next->next;
        *ast = close->next;
        return LM_FUNC_OK;
    }
    int result = _open_call_bracket(s, ast);
    if (result == LM_FUNC_OK) result = _pop_subscript_key(s, ast, key);
    if (result == LM_FUNC_OK) result = _close_call_bracket(s, ast);
    return result;
}

// A number owns nothing; any other key is released as a popped argument is.
void _release_subscript_key(_subscript_key_t* key) {
    if (!key->is_number) _assign_public_value_purge(&key->value, true);
}

_object_t* _stored_subscript_key(_subscript_key_t* key) {
    return key->is_number ? _element_of(&key->number) : _create_element_from_public_value(&key->value);
}

// What the evaluator shows of the value a number key finds, as a public
// value would show it: unknown when nothing is found.
static void _show_found(_object_t* found, _object_t* shown) {
    if (found && _is_number_kind(found->type)) {
        _number_via_public(found, shown);
        return;
    }
    lm_value_t value;
    memset(&value, 0, sizeof(value));
    if (found) {
        _internal_object_to_public_value(found, &value);
    } else {
        value.type = LM_TYPE_UNKNOWN;
        value.value.integer = 0;
    }
    memset(shown, 0, sizeof(_object_t));
    _public_value_to_internal_object(&value, shown);
}

// Any other key is sought as a public value; a key's COMPARE routine may
// change the dictionary meanwhile.
static int _find_other_key(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* node, _dict_t* coll,
                           _subscript_key_t* key, _object_t* shown) {
    lm_value_t found;
    memset(&found, 0, sizeof(found));
    if (_find_dict(coll, &key->value, &found) == _DICT_CHANGED) {  // takes over the key's holder
        *ast = node;
        return _handle_error_on_obj(s, LM_INVALID_ITERATOR, s->source_file, _node_object(*ast), LM_FUNC_ERR);
    }
    memset(shown, 0, sizeof(_object_t));
    _public_value_to_internal_object(&found, shown);
    return LM_FUNC_OK;
}

int _read_dict_subscript(lm_interpreter_t* s, _ls_node_t** ast, _dict_t* coll, _object_t* shown) {
    _ls_node_t* node = *ast;
    _subscript_key_t key;
    _no_subscript_key(&key);
    int result = _pop_bracketed_key(s, &node, &key);
    if (result == LM_FUNC_OK && !key.is_number &&
        (key.value.type == LM_TYPE_LIST_ITERATOR || key.value.type == LM_TYPE_DICT_ITERATOR))
        result = _handle_error_on_obj(s, LM_CANNOT_FIND_WITH_INDEX, s->source_file, _node_object(*ast), LM_FUNC_ERR);
    if (result != LM_FUNC_OK) {
        _release_subscript_key(&key);
        *ast = node;
        return result;
    }
    if (key.is_number) {
        _ls_node_t* entry = _find_plain_dict_key(coll, &key.number);
        _show_found(entry ? (_object_t*)entry->data : nullptr, shown);
    } else if ((result = _find_other_key(s, ast, node, coll, &key, shown)) != LM_FUNC_OK) {
        return result;
    }
    *ast = node ? node->prev : nullptr;
    return LM_FUNC_OK;
}

bool _numeric_dict_entry(lm_interpreter_t* s, _dict_t* coll, _object_t* key_token, bool negated, _number_t* value) {
    _object_t key;
    if (!_number_key_of(s, key_token, negated, &key)) return false;
    _ls_node_t* entry = _find_plain_dict_key(coll, &key);
    _object_t* found = entry ? (_object_t*)entry->data : nullptr;
    if (!found || !_is_number_kind(found->type)) return false;
    _settle_negation(s, negated);
    value->type = found->type;
    memcpy(&value->data, &found->data, 4);
    return true;
}
