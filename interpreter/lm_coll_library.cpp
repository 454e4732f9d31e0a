// The collection library: the script functions that make lists and
// dictionaries, work on them as stacks, queues and sets, sort, search, clone
// and convert them, and step iterators over them. Every element operation
// goes through the records of lm_collection_records.cpp; every value popped here is
// released on every path, the collection argument with the purge form so
// that an iterator nobody stored is destroyed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lm_internal.h"

// The position of a dictionary iterator that has not moved yet, as the
// iterator records mark it.
static _ls_node_t* const _DICT_IT_NOT_MOVED = (_ls_node_t*)~(uintptr_t)0;

// The most elements a list can count.
static const int64_t _MAX_LIST_COUNT = INT32_MAX;

static lm_value_t _nil_value(void) {
    lm_value_t val;
    memset(&val, 0, sizeof(val));
    return val;
}

static bool _is_iterator_value(const lm_value_t* val) {
    return val->type == LM_TYPE_LIST_ITERATOR || val->type == LM_TYPE_DICT_ITERATOR;
}

// A value that an element took over is NIL already and holds nothing; a
// collection loses the holder the value had.
static void _release(lm_value_t* val) {
    switch (val->type) {
    case LM_TYPE_NIL: break;
    case LM_TYPE_LIST: _unref(&val->value.list->ref, val->value.list); break;
    case LM_TYPE_DICT: _unref(&val->value.dict->ref, val->value.dict); break;
    default: _assign_public_value_purge(val, true); return;
    }
    *val = _nil_value();
}

// An argument that is a variable alone shows what the variable owns. An
// iterator stored after its collection was gone stays non-locking, so the
// purge form would destroy the variable's own iterator; such an argument is
// released without purging.
static bool _is_bare_variable(void** l) {
    _ls_node_t* node = (_ls_node_t*)*l;
    _object_t* obj = _node_object(node);
    if (!obj || obj->type != _KIND_VAR) return false;
    _object_t* next = _node_object(node->next);
    return _is_separator(next, ',') || _is_func(next, _core_close_bracket);
}

static void _release_argument(lm_value_t* val, bool bare) {
    if (bare)
        _assign_public_value(val, nullptr);
    else
        _release(val);
}

// A fault met while another is pending is not recorded; the call fails
// either way.
static int _fail(lm_interpreter_t* s, void** l, lm_error_e err) {
    lm_raise_error(s, l, err, LM_FUNC_ERR);
    return LM_FUNC_ERR;
}

// The element object made from a popped value takes over the value's holder
// and owns a copy of its text. Routines that are not lambdas belong to the
// scope that defines them; a collection only shows them.
static _object_t* _element_from_value(lm_value_t* val) {
    _object_t* obj = _create_element_from_public_value(val);
    memset(val, 0, sizeof(lm_value_t));
    if (obj->type == _KIND_ROUTINE && obj->data.routine->type != _ROUTINE_LAMBDA) obj->is_ref = 1;
    return obj;
}

static void _free_element(_object_t* obj) {
    if (_dispose_object(obj)) lm_free(obj);
}

static void _list_changed(_list_t* coll) {
    _touch_lock(&coll->lock);
    coll->cached_node = nullptr;
    coll->cached_index = 0;
}


// Materialises a lazy range before anything reads its nodes; a range that
// cannot be filled stays as it was, so no element operation meets a
// half-filled list.
static int _fill(lm_interpreter_t* s, void** l, _list_t* coll) {
    return _fill_ranged(coll) ? LM_FUNC_OK : _fail(s, l, LM_OUT_OF_MEMORY);
}

// A referenced value whose collection hook is set, or an instance with a
// "_NAME" method, answers the call itself.
static int _try_coll_override(lm_interpreter_t* s, void** l, lm_value_t* val, const char* name) {
    return _try_overridden(s, l, val, name, _OVERRIDE_COLLECTION);
}

// What a function gives when an override handled the call without pushing.
typedef enum _fallback_e { _FALLBACK_NIL, _FALLBACK_COLLECTION } _fallback_e;

// The argument dance every function but the constructors, CLONE and
// TO_ARRAY shares once its bracket is open: pop the collection, offer it the
// call, and refuse anything of another kind. True means the call is over,
// with its code in *result: a step failed, the argument was refused, or an
// override handled the call (the bracket is then closed and the result given
// here). The collection stays with the caller only when false comes back.
static bool _begin_opened(lm_interpreter_t* s, void** l, const char* name, _fallback_e fallback, int accepted,
                          lm_error_e refusal, lm_value_t* coll, int* result) {
    *coll = _nil_value();
    bool bare = _is_bare_variable(l);
    *result = lm_pop_value(s, l, coll);
    if (*result != LM_FUNC_OK) {
        _release_argument(coll, bare);
        return true;
    }
    int answer = _try_coll_override(s, l, coll, name);
    if (answer & _OVERRIDE_FAILED) {
        _release_argument(coll, bare);
        *result = LM_FUNC_ERR;
        return true;
    }
    if (answer & _OVERRIDE_HANDLED) {
        *result = lm_attempt_close_bracket(s, l);
        if (*result == LM_FUNC_OK && !(answer & _OVERRIDE_PUSHED))
            *result = lm_push_value(s, l, fallback == _FALLBACK_COLLECTION ? *coll : _nil_value());
        _release_argument(coll, bare);
        return true;
    }
    if (coll->type & accepted) return false;
    _release_argument(coll, bare);
    *result = _fail(s, l, refusal);
    return true;
}

// The same dance with the bracket to open first.
static bool _begin(lm_interpreter_t* s, void** l, const char* name, _fallback_e fallback, int accepted,
                   lm_error_e refusal, lm_value_t* coll, int* result) {
    *coll = _nil_value();
    *result = _open_call_bracket(s, (_ls_node_t**)l);
    if (*result != LM_FUNC_OK) return true;
    return _begin_opened(s, l, name, fallback, accepted, refusal, coll, result);
}

// Closes the bracket and gives the collection back as the result, with the
// holder its pop gave.
static int _end_with_collection(lm_interpreter_t* s, void** l, lm_value_t* coll, int result) {
    if (result == LM_FUNC_OK) result = _close_call_bracket(s, (_ls_node_t**)l);
    if (result == LM_FUNC_OK) return _push_held_value(s, coll);
    _release(coll);
    return result;
}

// A fresh collection has no holder until it is pushed; a failed constructor
// frees it with what was stored so far and gives NIL.
static int _give_up_list(lm_interpreter_t* s, void** l, _list_t* coll, int result) {
    lm_push_value(s, l, _nil_value());
    _unref_list(&coll->ref, coll);
    return result;
}

static int _give_up_dict(lm_interpreter_t* s, void** l, _dict_t* coll, int result) {
    lm_push_value(s, l, _nil_value());
    _unref_dict(&coll->ref, coll);
    return result;
}

static lm_value_t _list_value(_list_t* coll) {
    lm_value_t val = _nil_value();
    val.type = LM_TYPE_LIST;
    val.value.list = coll;
    return val;
}

static lm_value_t _dict_value(_dict_t* coll) {
    lm_value_t val = _nil_value();
    val.type = LM_TYPE_DICT;
    val.value.dict = coll;
    return val;
}

// The lazy range from a to b inclusive. Its signed count is worked out in 64
// bits; a span of more elements than a list can count is an overflow.
static int _make_range(lm_interpreter_t* s, void** l, _list_t* coll, int a, int b) {
    int64_t span = (int64_t)b - (int64_t)a;
    int64_t count = span > 0 ? span + 1 : span < 0 ? span - 1 : 1;
    if (count > _MAX_LIST_COUNT || count < -_MAX_LIST_COUNT) return _fail(s, l, LM_OVERFLOW);
    coll->range = (int*)lm_malloc(sizeof(int));
    if (!coll->range) return _fail(s, l, LM_OUT_OF_MEMORY);
    *coll->range = a;
    coll->count = (int)count;
    return LM_FUNC_OK;
}

static bool _next_is_to(void** l) { return _is_func(_node_object((_ls_node_t*)*l), _core_to); }

// The new element takes over the value's holder; an iterator is refused (and
// destroyed when nothing stored it).
static int _append(lm_interpreter_t* s, void** l, _list_t* coll, lm_value_t* val) {
    if (!_push_list(coll, val, nullptr)) return _fail(s, l, LM_INVALID_EXPRESSION);
    *val = _nil_value();
    return LM_FUNC_OK;
}

static int _append_values(lm_interpreter_t* s, void** l, _list_t* coll, lm_value_t* first) {
    int result = _append(s, l, coll, first);
    while (result == LM_FUNC_OK && lm_has_arg(s, l)) {
        lm_value_t val = _nil_value();
        result = lm_pop_value(s, l, &val);
        if (result == LM_FUNC_OK) result = _append(s, l, coll, &val);
        _release(&val);
    }
    return result;
}

// LIST(), LIST(a TO b) or LIST(values...). Only an integer starts a range.
int _coll_list(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    _list_t* coll = _create_list(s);
    if (lm_has_arg(s, l)) {
        lm_value_t first = _nil_value();
        result = lm_pop_value(s, l, &first);
        if (result == LM_FUNC_OK && first.type == LM_TYPE_INTEGER && _next_is_to(l)) {
            int a = first.value.integer;
            int b = 0;
            *l = ((_ls_node_t*)*l)->next;
            result = lm_pop_int(s, l, &b);
            if (result == LM_FUNC_OK) result = _make_range(s, l, coll, a, b);
        } else if (result == LM_FUNC_OK && _next_is_to(l)) {
            result = _fail(s, l, LM_INTEGER_EXPECTED);
        } else if (result == LM_FUNC_OK) {
            result = _append_values(s, l, coll, &first);
        }
        _release(&first);
    }
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return _give_up_list(s, l, coll, result);
    return lm_push_value(s, l, _list_value(coll));
}

// One key, value pair. The key is copied into its object before the value is
// popped, since popping the value may free a computed key text.
static int _store_pair(lm_interpreter_t* s, void** l, _dict_t* coll) {
    lm_value_t key = _nil_value();
    int result = lm_pop_value(s, l, &key);
    if (result != LM_FUNC_OK) return result;
    if (_is_iterator_value(&key)) {
        _release(&key);
        return _fail(s, l, LM_INVALID_EXPRESSION);
    }
    _object_t* okey = _element_from_value(&key);
    lm_value_t val = _nil_value();
    result = lm_pop_value(s, l, &val);
    if (result == LM_FUNC_OK && _is_iterator_value(&val)) result = _fail(s, l, LM_INVALID_EXPRESSION);
    if (result != LM_FUNC_OK) {
        _release(&val);
        _free_element(okey);
        return result;
    }
    if (_set_dict(coll, nullptr, nullptr, okey, _element_from_value(&val)) == _DICT_CHANGED)
        return _fail(s, l, LM_INVALID_ITERATOR);
    return LM_FUNC_OK;
}

// DICT(key, value, ...): a later equal key replaces the earlier entry.
int _coll_dict(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    _dict_t* coll = _create_dict(s);
    while (result == LM_FUNC_OK && lm_has_arg(s, l)) result = _store_pair(s, l, coll);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return _give_up_dict(s, l, coll, result);
    return lm_push_value(s, l, _dict_value(coll));
}

// Pops the next value as lm_pop_value would and appends it; a number goes
// in as the element its public value would make, without making one.
static int _append_popped(lm_interpreter_t* s, void** l, _list_t* coll) {
    _object_t popped;
    popped.type = _KIND_NIL;
    int result = _pop_object(s, l, &popped);
    if (result != LM_FUNC_OK) return result;
    if (_is_number_kind(popped.type)) {
        _object_t number;
        _number_via_public(&popped, &number);
        _object_t* element = _element_of(&number);
        if (_push_list(coll, nullptr, element)) return LM_FUNC_OK;
        _free_element(element);
        return _fail(s, l, LM_INVALID_EXPRESSION);
    }
    lm_value_t val = _nil_value();
    result = _make_popped_public(s, &popped, &val);
    if (result == LM_FUNC_OK) result = _append(s, l, coll, &val);
    _release(&val);
    return result;
}

// The list a variable standing alone before a comma holds, taken as the
// bracket's first argument the way lm_pop_value would take it: a holder for
// the caller, the popped-record hold, the cursor past the comma. False, with
// nothing done, wherever the evaluation could decide otherwise (a depth
// limit, an argument waiting, a comma the pop would not step over, anything
// but a list); a list answers no override, so none is asked.
static bool _pop_bare_list(lm_interpreter_t* s, void** l, lm_value_t* coll) {
    _ls_node_t* node = (_ls_node_t*)*l;
    _object_t* token = _node_object(node);
    if (!token || token->type != _KIND_VAR || _is_array_var_token(token) || s->pending_argument) return false;
    if (!_is_separator(_node_object(node->next), ',') || !_pop_takes_comma(s)) return false;
    if (s->eval_depth >= _MAX_EVAL_DEPTH || s->running_context->calc_depth != -1 || _native_stack_low(s))
        return false;
    _object_t* value = _follow_var(_resolve_name_token(s, token));
    if (value->type != _KIND_LIST) return false;
    _list_t* list = value->data.list;
    _ref(&list->ref, list);
    *coll = _list_value(list);
    _gc_hold_popped(s, coll);
    *l = node->next->next;
    return true;
}

// PUSH(list, values...): appends in order; an iterator stops the call.
int _coll_push(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result = _open_call_bracket(s, (_ls_node_t**)l);
    if (result != LM_FUNC_OK) return result;
    if (!_pop_bare_list(s, l, &coll) &&
        _begin_opened(s, l, "PUSH", _FALLBACK_COLLECTION, LM_TYPE_LIST, LM_LIST_EXPECTED, &coll, &result))
        return result;
    _list_t* list = coll.value.list;
    result = _fill(s, l, list);
    while (result == LM_FUNC_OK && _has_arg(s, (_ls_node_t*)*l)) result = _append_popped(s, l, list);
    return _end_with_collection(s, l, &coll, result);
}

// The list argument of POP and BACK, filled, with the bracket closed. An
// empty list fails at once with "Empty collection", after the bracket, at
// the position of the bracket.
static int _last_of(lm_interpreter_t* s, void** l, lm_value_t* coll) {
    int result = _fill(s, l, coll->value.list);
    if (result != LM_FUNC_OK) return result;
    void* bracket = *l;
    result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    if (!_ls_back(coll->value.list->list)) return _fail(s, &bracket, LM_EMPTY_COLLECTION);
    return LM_FUNC_OK;
}

// POP(list): the element's holder passes to the result; a text is freed
// with the statement's temporaries, after the caller has copied it.
int _coll_pop(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "POP", _FALLBACK_NIL, LM_TYPE_LIST, LM_LIST_EXPECTED, &coll, &result)) return result;
    result = _last_of(s, l, &coll);
    if (result != LM_FUNC_OK) {
        _release(&coll);
        return result;
    }
    _list_t* list = coll.value.list;
    _object_t* element = (_object_t*)_ls_popback(list->list);
    --list->count;
    _list_changed(list);
    lm_value_t val = _nil_value();
    if (element) _internal_object_to_public_value(element, &val);
    lm_free(element);
    if (val.type == LM_TYPE_STRING) _mark_edge_destroy_string(s->temporary_objects, val.value.string);
    result = lm_push_value(s, l, val);
    _assign_public_value(&val, nullptr);
    _release(&coll);
    return result;
}

// BACK(list): the last element is shown; the list keeps it. A text is
// pushed as a copy that lives to the end of the statement, since releasing
// the argument may free a list nobody else holds, and its element with it.
int _coll_back(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "BACK", _FALLBACK_NIL, LM_TYPE_LIST, LM_LIST_EXPECTED, &coll, &result)) return result;
    result = _last_of(s, l, &coll);
    if (result == LM_FUNC_OK) {
        lm_value_t val = _nil_value();
        _internal_object_to_public_value((_object_t*)_ls_back(coll.value.list->list)->data, &val);
        if (val.type == LM_TYPE_STRING)
            result = lm_push_string(s, l, lm_strdup(val.value.string));
        else
            result = lm_push_value(s, l, val);
    }
    _release(&coll);
    return result;
}

// INSERT(list, index, value): in front of the element at the index, or at
// the end when the index equals the element count; anything else inserts
// nothing.
int _coll_insert(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "INSERT", _FALLBACK_COLLECTION, LM_TYPE_LIST, LM_LIST_EXPECTED, &coll, &result)) return result;
    _list_t* list = coll.value.list;
    int index = 0;
    lm_value_t val = _nil_value();
    result = lm_pop_int(s, l, &index);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &val);
    if (result == LM_FUNC_OK && _is_iterator_value(&val)) result = _fail(s, l, LM_INVALID_EXPRESSION);
    if (result == LM_FUNC_OK) result = _fill(s, l, list);
    if (result == LM_FUNC_OK && (index < 0 || index > list->count)) result = _fail(s, l, LM_INVALID_EXPRESSION);
    if (result != LM_FUNC_OK) {
        _release(&val);
        _release(&coll);
        return result;
    }
    _ls_node_t* before = index < list->count ? _node_at_list(list, index) : nullptr;
    _object_t* element = _element_from_value(&val);
    if (!_ls_insert_before(list->list, before, element)) {
        _free_element(element);
        result = _fail(s, l, LM_OUT_OF_MEMORY);
    } else {
        ++list->count;
        _list_changed(list);
    }
    return _end_with_collection(s, l, &coll, result);
}

static double _number_of(const _object_t* obj) {
    return obj->type == _KIND_INTEGER ? (double)obj->data.integer : (double)obj->data.real;
}

// The order SORT gives: numbers by value, integers and reals mixed (a NaN
// after every other number), then texts by strcmp, then every other kind as
// dictionary keys order them.
static int _sort_rank(const _object_t* obj) {
    if (_is_number_kind(obj->type)) return std::isnan(_number_of(obj)) ? 1 : 0;
    return obj->type == _KIND_STRING ? 2 : 3;
}

static int _sort_cmp(_object_t* a, _object_t* b) {
    int ra = _sort_rank(a);
    int rb = _sort_rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) {
        double x = _number_of(a);
        double y = _number_of(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ra == 1) return 0;
    if (ra == 2) return strcmp(_string_text(a->data.string), _string_text(b->data.string));
    return _ht_cmp_object(a, b);
}

// A bottom-up merge sort over the element pointers: runs of 1, 2, 4, ...
// merged pairwise, taking from the left run on ties so equal elements keep
// their order. Answers false when the guard tripped, leaving the pointers
// unsorted and no freed element touched after the change.
static bool _merge_sort(_object_t** items, _object_t** spare, size_t n, const _guard_t* guard) {
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = lo + width < n ? lo + width : n;
            size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                bool left = _sort_cmp(items[i], items[j]) <= 0;
                if (_guard_tripped(guard)) return false;
                spare[k++] = left ? items[i++] : items[j++];
            }
            while (i < mid) spare[k++] = items[i++];
            while (j < hi) spare[k++] = items[j++];
        }
        memcpy(items, spare, n * sizeof(_object_t*));
    }
    return true;
}

// The elements are sorted as pointers and written back into the nodes in
// order, so the node chain itself is never relinked.
static int _sort_list(lm_interpreter_t* s, void** l, _list_t* list) {
    size_t n = _ls_count(list->list);
    if (n < 2) {
        _list_changed(list);
        return LM_FUNC_OK;
    }
    _object_t** items = (_object_t**)lm_malloc(2 * n * sizeof(_object_t*));
    if (!items) return _fail(s, l, LM_OUT_OF_MEMORY);
    size_t i = 0;
    for (_ls_node_t* node = list->list->next; node; node = node->next) items[i++] = (_object_t*)node->data;
    _guard_t guard;
    _guard_begin(&guard, &list->lock);
    lm_error_e before = s->last_error;
    bool sorted = _merge_sort(items, items + n, n, &guard);
    bool changed = _guard_end(&guard);
    // A compare method that failed has recorded why; the sort fails with it.
    if (before == LM_SUCCESS && s->last_error != LM_SUCCESS && !changed) {
        lm_free(items);
        return LM_FUNC_ERR;
    }
    if (sorted && !changed) {
        i = 0;
        for (_ls_node_t* node = list->list->next; node; node = node->next) node->data = items[i++];
        _list_changed(list);
    }
    lm_free(items);
    return changed ? _fail(s, l, LM_INVALID_ITERATOR) : LM_FUNC_OK;
}

// SORT(list): in place; the list is the result.
int _coll_sort(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "SORT", _FALLBACK_COLLECTION, LM_TYPE_LIST, LM_LIST_EXPECTED, &coll, &result)) return result;
    result = _fill(s, l, coll.value.list);
    if (result == LM_FUNC_OK) result = _sort_list(s, l, coll.value.list);
    return _end_with_collection(s, l, &coll, result);
}

// The index of the first element equal to the sought object, or -1; equal
// is equal as dictionary keys compare.
static int _find_in_list(lm_interpreter_t* s, void** l, _list_t* list, _object_t* sought, int* index) {
    *index = -1;
    _guard_t guard;
    _guard_begin(&guard, &list->lock);
    int i = 0;
    for (_ls_node_t* node = list->list->next; node; node = node->next, ++i) {
        bool equal = node->data && _ht_cmp_object(node->data, sought) == 0;
        if (_guard_tripped(&guard)) break;
        if (equal) {
            *index = i;
            break;
        }
    }
    if (_guard_end(&guard)) {
        *index = -1;
        return _fail(s, l, LM_INVALID_ITERATOR);
    }
    return LM_FUNC_OK;
}

// The entry of an equal key, or null; a callback that changed the
// dictionary during the search fails it.
static int _find_entry(lm_interpreter_t* s, void** l, _dict_t* dict, _object_t* key, _ls_node_t** bucket,
                       _ls_node_t** entry) {
    _dict_slot_t slot;
    bool unchanged = _find_dict_entry(dict, key, &slot);
    *bucket = slot.bucket;
    *entry = slot.entry;
    return unchanged ? LM_FUNC_OK : _fail(s, l, LM_INVALID_ITERATOR);
}

// The value popped for a search becomes a temporary object, which takes over
// and then releases its holder.
static int _search(lm_interpreter_t* s, void** l, lm_value_t* coll, int* index, bool* found) {
    *found = false;
    lm_value_t val = _nil_value();
    int result = lm_pop_value(s, l, &val);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && coll->type == LM_TYPE_LIST) result = _fill(s, l, coll->value.list);
    if (result != LM_FUNC_OK || _is_iterator_value(&val)) {
        _release(&val);
        return result;
    }
    _object_t* sought = _element_from_value(&val);
    lm_error_e before = s->last_error;
    if (coll->type == LM_TYPE_LIST) {
        result = _find_in_list(s, l, coll->value.list, sought, index);
        *found = *index >= 0;
    } else {
        _ls_node_t* bucket = nullptr;
        _ls_node_t* entry = nullptr;
        result = _find_entry(s, l, coll->value.dict, sought, &bucket, &entry);
        *found = entry && entry->data;
    }
    _free_element(sought);
    // A hash or compare method that failed has recorded why.
    if (result == LM_FUNC_OK && before == LM_SUCCESS && s->last_error != LM_SUCCESS) result = LM_FUNC_ERR;
    return result;
}

// EXISTS(collection, value): an element of a list, or a key of a dictionary.
int _coll_exists(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "EXISTS", _FALLBACK_COLLECTION, LM_TYPE_COLLECTION, LM_COLLECTION_EXPECTED, &coll, &result))
        return result;
    int index = -1;
    bool found = false;
    result = _search(s, l, &coll, &index, &found);
    if (result == LM_FUNC_OK) result = lm_push_int(s, l, found ? 1 : 0);
    _release(&coll);
    return result;
}

// INDEX_OF(list, value): the index from 0, or UNKNOWN when absent.
int _coll_index_of(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "INDEX_OF", _FALLBACK_NIL, LM_TYPE_LIST, LM_LIST_EXPECTED, &coll, &result)) return result;
    int index = -1;
    bool found = false;
    result = _search(s, l, &coll, &index, &found);
    if (result == LM_FUNC_OK && found) {
        result = lm_push_int(s, l, index);
    } else if (result == LM_FUNC_OK) {
        lm_value_t unknown = _nil_value();
        unknown.type = LM_TYPE_UNKNOWN;
        result = lm_push_value(s, l, unknown);
    }
    _release(&coll);
    return result;
}

static int _remove_key(lm_interpreter_t* s, void** l, _dict_t* dict, lm_value_t* key) {
    if (_is_iterator_value(key)) return _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
    _object_t* okey = _element_from_value(key);
    _ls_node_t* bucket = nullptr;
    _ls_node_t* entry = nullptr;
    int result = _find_entry(s, l, dict, okey, &bucket, &entry);
    if (result == LM_FUNC_OK && !(entry && entry->data)) result = _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
    if (result == LM_FUNC_OK) {
        _ht_unlink(dict->dict, bucket, entry);
        _touch_lock(&dict->lock);
        dict->dict->free_extra(entry->data, entry->extra);
        lm_free(entry);
    }
    _free_element(okey);
    return result;
}

// REMOVE(list, indices...) or REMOVE(dict, keys...): one after another, so a
// later index counts in the list the earlier removals left.
int _coll_remove(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "REMOVE", _FALLBACK_COLLECTION, LM_TYPE_COLLECTION, LM_COLLECTION_EXPECTED, &coll, &result))
        return result;
    if (coll.type == LM_TYPE_LIST) {
        _list_t* list = coll.value.list;
        result = _fill(s, l, list);
        while (result == LM_FUNC_OK && lm_has_arg(s, l)) {
            int index = 0;
            result = lm_pop_int(s, l, &index);
            if (result == LM_FUNC_OK && !_remove_at_list(list, index)) result = _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
        }
    } else {
        while (result == LM_FUNC_OK && lm_has_arg(s, l)) {
            lm_value_t key = _nil_value();
            result = lm_pop_value(s, l, &key);
            if (result == LM_FUNC_OK) result = _remove_key(s, l, coll.value.dict, &key);
            _release(&key);
        }
    }
    return _end_with_collection(s, l, &coll, result);
}

// CLEAR(collection): every element goes; locking iterators see the change.
int _coll_clear(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "CLEAR", _FALLBACK_COLLECTION, LM_TYPE_COLLECTION, LM_COLLECTION_EXPECTED, &coll, &result))
        return result;
    if (coll.type == LM_TYPE_LIST) {
        _list_t* list = coll.value.list;
        lm_free(list->range);
        list->range = nullptr;
        _ls_foreach(list->list, _destroy_object);
        list->count = 0;
        _list_changed(list);
    } else {
        _dict_t* dict = coll.value.dict;
        _ht_foreach(dict->dict, _destroy_object_with_extra);
        _ht_clear(dict->dict);
        _touch_lock(&dict->lock);
    }
    return _end_with_collection(s, l, &coll, result);
}

// CLONE(list, dictionary or referenced value): a new collection whose
// elements share what the source's elements refer to. The clone's only
// holder is the pushed result.
int _coll_clone(lm_interpreter_t* s, void** l) {
    lm_value_t val = _nil_value();
    int result = lm_attempt_open_bracket(s, l);
    bool bare = result == LM_FUNC_OK && _is_bare_variable(l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &val);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && !(val.type & (LM_TYPE_COLLECTION | LM_TYPE_USERTYPE_REF)))
        result = _fail(s, l, LM_COLLECTION_EXPECTED);
    if (result == LM_FUNC_OK && val.type == LM_TYPE_LIST) result = _fill(s, l, val.value.list);
    if (result != LM_FUNC_OK) {
        _release_argument(&val, bare);
        return result;
    }
    _object_t source;
    memset(&source, 0, sizeof(source));
    _public_value_to_internal_object(&val, &source);
    _object_t clone;
    _clone_object(s, &source, &clone, false, true);
    lm_value_t copy = _nil_value();
    _internal_object_to_public_value(&clone, &copy);
    result = lm_push_value(s, l, copy);
    _dispose_object(&clone);
    _release(&val);
    return result;
}

// TO_ARRAY(list): a numeric array of one dimension. A text element records
// "String expected" and leaves its cell 0, other kinds leave it 0 silently;
// neither fails the call.
int _coll_to_array(lm_interpreter_t* s, void** l) {
    lm_value_t val = _nil_value();
    int result = lm_attempt_open_bracket(s, l);
    bool bare = result == LM_FUNC_OK && _is_bare_variable(l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &val);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && val.type != LM_TYPE_LIST) result = _fail(s, l, LM_LIST_EXPECTED);
    if (result == LM_FUNC_OK) result = _fill(s, l, val.value.list);
    if (result != LM_FUNC_OK) {
        _release_argument(&val, bare);
        return result;
    }
    _list_t* list = val.value.list;
    _array_t* arr = _create_array(s, lm_strdup(""), _KIND_REAL);
    arr->count = (unsigned)list->count;
    arr->dimension_count = 1;
    arr->dimensions[0] = list->count;
    if (_init_array(arr) != LM_FUNC_OK) {
        result = _fail(s, l, LM_OUT_OF_MEMORY);
    } else {
        unsigned i = 0;
        for (_ls_node_t* node = list->list->next; node && i < arr->count; node = node->next, ++i) {
            _object_t* element = (_object_t*)node->data;
            _set_array_elem(s, _KIND_REAL, arr->raw, i, &element->data, element->type);
        }
        lm_value_t made = _nil_value();
        made.type = LM_TYPE_ARRAY;
        made.value.array = arr;
        result = lm_push_value(s, l, made);
    }
    _unref(&arr->ref, arr);
    _release(&val);
    return result;
}

// ITERATOR(collection): a non-locking iterator that holds nothing of its
// collection until a variable stores it.
int _coll_iterator(lm_interpreter_t* s, void** l) {
    lm_value_t coll;
    int result;
    if (_begin(s, l, "ITERATOR", _FALLBACK_NIL, LM_TYPE_COLLECTION, LM_COLLECTION_EXPECTED, &coll, &result))
        return result;
    result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        lm_value_t it = _nil_value();
        if (coll.type == LM_TYPE_LIST) {
            it.type = LM_TYPE_LIST_ITERATOR;
            it.value.list_it = _create_list_it(coll.value.list, false);
        } else {
            it.type = LM_TYPE_DICT_ITERATOR;
            it.value.dict_it = _create_dict_it(coll.value.dict, false);
        }
        result = lm_push_value(s, l, it);
    }
    _release(&coll);
    return result;
}

// Moves an iterator; answers whether it now stands on an element. An
// iterator whose collection is gone, changed or not held is invalid; the
// collection's fields are read only while it lives.
static int _move(lm_interpreter_t* s, void** l, lm_value_t* it, bool* on_element) {
    *on_element = false;
    if (it->type == LM_TYPE_LIST_ITERATOR) {
        _list_it_t* iter = it->value.list_it;
        if (!iter || _collection_gone(&iter->weak_ref)) return _fail(s, l, LM_INVALID_ITERATOR);
        *on_element = _move_list_it_next(iter) != nullptr;
        if (*on_element && iter->list->lock < 1) return _fail(s, l, LM_INVALID_ITERATOR);
        return LM_FUNC_OK;
    }
    _dict_it_t* iter = it->value.dict_it;
    if (!iter || _collection_gone(&iter->weak_ref)) return _fail(s, l, LM_INVALID_ITERATOR);
    if (iter->curr_node == _DICT_IT_NOT_MOVED && iter->dict->lock < 1) return _fail(s, l, LM_INVALID_ITERATOR);
    *on_element = _move_dict_it_next(iter) != nullptr;
    if (*on_element && iter->dict->lock < 1) return _fail(s, l, LM_INVALID_ITERATOR);
    return LM_FUNC_OK;
}

// MOVE_NEXT(iterator): 1 on an element, NIL at the end. An iterator made in
// the argument itself could never be moved again, so it is refused before it
// is made.
int _coll_move_next(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    if (_is_func(_node_object((_ls_node_t*)*l), _coll_iterator)) return _fail(s, l, LM_INVALID_ITERATOR);
    bool bare = _is_bare_variable(l);
    lm_value_t it = _nil_value();
    result = lm_pop_value(s, l, &it);
    int answer = result == LM_FUNC_OK ? _try_coll_override(s, l, &it, "MOVE_NEXT") : 0;
    if (answer & _OVERRIDE_FAILED) {
        result = LM_FUNC_ERR;
    } else if (result == LM_FUNC_OK && (answer & _OVERRIDE_HANDLED)) {
        result = lm_attempt_close_bracket(s, l);
        if (result == LM_FUNC_OK && !(answer & _OVERRIDE_PUSHED)) result = lm_push_value(s, l, _nil_value());
    } else if (result == LM_FUNC_OK && !_is_iterator_value(&it)) {
        _release_argument(&it, bare);
        result = _fail(s, l, LM_ITERABLE_EXPECTED);
    } else if (result == LM_FUNC_OK) {
        bool on_element = false;
        result = lm_attempt_close_bracket(s, l);
        if (result == LM_FUNC_OK) result = _move(s, l, &it, &on_element);
        if (result == LM_FUNC_OK) result = on_element ? lm_push_int(s, l, 1) : lm_push_value(s, l, _nil_value());
    }
    _release_argument(&it, bare);
    return result;
}

const _func_row_t _coll_libs[] = {
    {"LIST", _coll_list},         {"DICT", _coll_dict},         {"PUSH", _coll_push},
    {"POP", _coll_pop},           {"BACK", _coll_back},         {"INSERT", _coll_insert},
    {"SORT", _coll_sort},         {"EXISTS", _coll_exists},     {"INDEX_OF", _coll_index_of},
    {"REMOVE", _coll_remove},     {"CLEAR", _coll_clear},       {"CLONE", _coll_clone},
    {"TO_ARRAY", _coll_to_array}, {"ITERATOR", _coll_iterator}, {"MOVE_NEXT", _coll_move_next},
};

const size_t _coll_libs_count = sizeof(_coll_libs) / sizeof(_coll_libs[0]);
