// What hosts and native functions reach of the interpreter's data: variables
// by name or from the argument cursor, arrays, lists and dictionaries.
// Every accessor checks ranks, indexes and types before it touches a cell or
// an element, and a failure always returns 3 (the code is recorded only when
// no error is pending, so the first one wins).
#include <cstdint>
#include <cstring>

#include "lm_internal.h"

// Moves values between the host's public lm_value_t records and the interpreter's internal
// objects. Access by name ends at a table node whose object is converted outward, while a write
// goes through _store_in_var. Array calls reduce an index tuple to one cell with _cell_of, then
// read or write it through a zeroed temporary object. Collection calls turn the index into a list
// position or a borrowed key view before they touch the list or the hash table. Errors raised here
// leave through _fail, but null arguments and failed conversions return LM_FUNC_ERR directly, with
// no code recorded here.
static int _fail(lm_interpreter_t* s, void** l, lm_error_e err) { return lm_raise_error(s, l, err, LM_FUNC_ERR); }

// Zeroed bytes serve as NIL, so readers call this first and a lookup that finds nothing still
// leaves a defined value.
static void _set_nil(lm_value_t* out) { memset(out, 0, sizeof(lm_value_t)); }

// Tells a variable's object from a null pointer or any other kind of object; both give null, which
// the callers take as nothing to read or write.
static _var_t* _as_var(void* var) {
    _object_t* obj = (_object_t*)var;
    return obj && obj->type == _KIND_VAR ? obj->data.variable : nullptr;
}

// A variable keeps its own copy of a string, so the host may free its text
// right after; a counted record passes its holder to the variable.
int _store_in_var(_var_t* var, lm_value_t* val) {
    // The value object is reused across stores: created once if absent, then emptied of its old
    // value before the new one is written into it.
    if (!var->data) var->data = _create_object();
    _dispose_object(var->data);
    int result = _public_value_to_internal_object(val, var->data);
    // After the conversion the object still points at the host's text. The duplicate replaces that
    // pointer, and clearing is_ref marks the text as the variable's own; a null string stays null.
    if (result == LM_FUNC_OK && var->data->type == _KIND_STRING) {
        var->data->data.string = var->data->data.string ? lm_strdup(var->data->data.string) : nullptr;
        var->data->is_ref = 0;
    }
    return result;
}

// An unknown name is no error: out stays NIL and the result is LM_FUNC_OK, so the host can't tell
// it from a variable that holds NIL.
int lm_get_value_by_name(lm_interpreter_t* s, void** l, const char* name, lm_value_t* out) {
    (void)l;
    if (!s || !name || !out) return LM_FUNC_ERR;
    _set_nil(out);
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, name, 1, nullptr, nullptr);
    if (hit) _internal_object_to_public_value((_object_t*)hit->data, out);
    return LM_FUNC_OK;
}

int lm_get_global_value_by_name(lm_interpreter_t* s, const char* name, lm_value_t* out) {
    if (!s || !name || !out) return LM_FUNC_ERR;
    _set_nil(out);
    // Goes straight to the root scope and looks in that one table, so a local of the same name in
    // a running routine does not hide the global.
    _running_context_t* global = _get_root_scope(s->running_context);
    _ls_node_t* hit = global && global->var_dict ? _ht_find(global->var_dict, (void*)name) : nullptr;
    if (hit) _internal_object_to_public_value((_object_t*)hit->data, out);
    return LM_FUNC_OK;
}

// Works on the running scope's table alone: a variable of the same name in an outer scope is no
// duplicate, and the new one hides it. In this scope an existing name raises LM_DUPLICATE_ID
// unless force is set, which overwrites the value in place and keeps the variable object.
int lm_add_var(lm_interpreter_t* s, void** l, const char* name, lm_value_t val, bool force) {
    if (!s || !name) return LM_FUNC_ERR;
    _ht_node_t* table = s->running_context->var_dict;
    _ls_node_t* hit = _ht_find(table, (void*)name);
    if (hit && !force) return _fail(s, l, LM_DUPLICATE_ID);
    if (hit) {
        _var_t* var = _as_var(hit->data);
        return var ? _store_in_var(var, &val) : LM_FUNC_OK;
    }
    _object_t* owner = nullptr;
    _var_t* var = _create_var(&owner, name, 0);
    _store_in_var(var, &val);
    // The table key is the variable's own name field, not the host's argument, and the stored data
    // is the owning object that _as_var later unwraps.
    _ht_set_or_insert(table, var->name, owner);
    return LM_FUNC_OK;
}

static bool _at_comma(_ls_node_t* node) { return node && _is_separator(_node_object(node), ','); }

// Reads one argument as a variable, not as its value, and moves the cursor past it. A comma before
// the argument and one after it are both skipped, so repeated calls walk "A, B" one name at a
// time. The node is consumed whatever its kind; when it is no variable, var stays null and the
// result is still LM_FUNC_OK.
int lm_get_var(lm_interpreter_t* s, void** l, void** var, bool redirect) {
    if (!s || !l) return LM_FUNC_ERR;
    if (var) *var = nullptr;
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (_at_comma(ast)) {
        ast = ast->next;
        if (!ast) {
            *l = nullptr;
            return LM_FUNC_OK;
        }
    }
    _object_t* obj = _node_object(ast);
    if (obj && obj->type == _KIND_VAR) {
        _var_t* found = obj->data.variable;
        // A variable with a path is looked up again by name from the running scope. If that finds
        // nothing, or something other than a variable, the caller gets null rather than the object
        // from the program text.
        if (redirect && found->path) {
            _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, found->name, 1, nullptr, nullptr);
            _object_t* again = hit ? (_object_t*)hit->data : nullptr;
            obj = again && again->type == _KIND_VAR ? again : nullptr;
        }
        if (var) *var = obj;
    }
    if (ast) ast = ast->next;
    if (_at_comma(ast)) ast = ast->next;
    *l = ast;
    return LM_FUNC_OK;
}

// The name handed back is the variable's own buffer, not a copy, so the host must neither free nor
// change it.
int lm_get_var_name(lm_interpreter_t* s, void* var, char** name) {
    if (name) *name = nullptr;
    if (!s) return LM_FUNC_ERR;
    _var_t* found = _as_var(var);
    if (name && found) *name = found->name;
    return LM_FUNC_OK;
}

int lm_get_var_value(lm_interpreter_t* s, void* var, lm_value_t* out) {
    if (!s) return LM_FUNC_ERR;
    _var_t* found = _as_var(var);
    // The check comes before out is cleared: if var is no variable, out keeps what it held, so the
    // host should set it beforehand.
    if (!out || !found) return LM_FUNC_OK;
    _set_nil(out);
    return found->data ? _internal_object_to_public_value(found->data, out) : LM_FUNC_OK;
}

int lm_set_var_value(lm_interpreter_t* s, void* var, lm_value_t val) {
    if (!s) return LM_FUNC_ERR;
    _var_t* found = _as_var(var);
    return found ? _store_in_var(found, &val) : LM_FUNC_OK;
}

// Arrays. Sizes are worked out in 64 bits, so no product of dimensions can
// wrap into a small cell count.
static const uint64_t _MAX_ARRAY_CELLS = 0x7fffffffu;

// Only real and string arrays can be made; any other element type raises LM_UNEXPECTED_TYPE. The
// rank is checked before dims is read, which also keeps the later copy inside the record's fixed
// dimensions array.
int lm_init_array(lm_interpreter_t* s, void** l, lm_data_e type, int* dims, int count, void** out) {
    if (!s || !l || !dims || !out) return LM_FUNC_ERR;
    *out = nullptr;
    if (count > _ARRAY_MAX_DIMENSIONS) return _fail(s, l, LM_TOO_MANY_DIMENSIONS);
    uint64_t cells = 1;
    for (int i = 0; i < count; ++i) {
        if (dims[i] < 1) return _fail(s, l, LM_INDEX_OUT_OF_BOUND);
        // Multiplying stops once the product passes the limit. The largest product reached is
        // therefore below 2^31 times 2^31, which fits in 64 bits, while the loop still checks the
        // remaining dimensions for values below 1.
        if (cells <= _MAX_ARRAY_CELLS) cells *= (uint64_t)dims[i];
    }
    _data_e kind;
    if (type == LM_TYPE_REAL) kind = _KIND_REAL;
    else if (type == LM_TYPE_STRING) kind = _KIND_STRING;
    else return _fail(s, l, LM_UNEXPECTED_TYPE);
    _array_t* arr = _create_array(s, nullptr, kind);
    // A fresh record has no holder yet: whoever stores or pushes the value
    // takes the first, as with a fresh collection.
    *arr->ref.count = 1;
    if (count > 0 && cells <= _MAX_ARRAY_CELLS) {
        // Rank, dimensions and cell count are filled in before _init_array runs, so it works from
        // the final shape. The limit also makes the narrowing of cells to unsigned lossless.
        arr->dimension_count = (uint8_t)count;
        for (int i = 0; i < count; ++i) arr->dimensions[i] = dims[i];
        arr->count = (unsigned)cells;
        _init_array(arr);
    }
    *out = arr;
    return LM_FUNC_OK;
}

// dim counts from 0 and the answer is the number of elements, not the highest index: a dimension
// of 4 gives 4, with valid indexes 0 to 3.
int lm_get_array_len(lm_interpreter_t* s, void** l, void* arr, int dim, int* len) {
    if (!s || !l) return LM_FUNC_ERR;
    _array_t* a = (_array_t*)arr;
    if (!a) return _fail(s, l, LM_UNEXPECTED_TYPE);
    if (dim < 0 || dim >= a->dimension_count) return _fail(s, l, LM_RANK_OUT_OF_BOUND);
    if (len) *len = a->dimensions[dim];
    return LM_FUNC_OK;
}

// The linear cell of an index tuple, the first index varying fastest;
// missing trailing indexes count as 0. Every index must lie within its
// dimension and the cell within the storage.
static int _cell_of(lm_interpreter_t* s, void** l, _array_t* arr, int* index, int count, unsigned* cell) {
    if (!arr) return _fail(s, l, LM_UNEXPECTED_TYPE);
    if (count < 0 || count > arr->dimension_count) return _fail(s, l, LM_TOO_MANY_DIMENSIONS);
    if (count > 0 && !index) return _fail(s, l, LM_INDEX_OUT_OF_BOUND);
    // For dimensions 3 by 4, index (2, 1) gives 2 * 1 + 1 * 3 = cell 5, and index (2) alone gives
    // cell 2. An empty tuple leaves linear at 0, the first cell.
    uint64_t linear = 0, stride = 1;
    for (int i = 0; i < count; ++i) {
        if (index[i] < 0 || index[i] >= arr->dimensions[i]) return _fail(s, l, LM_INDEX_OUT_OF_BOUND);
        linear += (uint64_t)index[i] * stride;
        stride *= (uint64_t)arr->dimensions[i];
    }
    if (!arr->raw || linear >= arr->count) return _fail(s, l, LM_INDEX_OUT_OF_BOUND);
    *cell = (unsigned)linear;
    return LM_FUNC_OK;
}

int lm_get_array_elem(lm_interpreter_t* s, void** l, void* arr, int* index, int count, lm_value_t* out) {
    if (!s || !l) return LM_FUNC_ERR;
    _array_t* a = (_array_t*)arr;
    // The rank is checked ahead of the test for out, so a call without out can still be used to
    // probe whether an array accepts that many indexes.
    if (a && (count < 0 || count > a->dimension_count)) return _fail(s, l, LM_TOO_MANY_DIMENSIONS);
    if (!out) return LM_FUNC_OK;
    unsigned cell = 0;
    if (int result = _cell_of(s, l, a, index, count, &cell)) return result;
    // The cell is read into a temporary object first because the array stores bare data and its
    // element type apart, while the conversion to a public value needs a complete object.
    _object_t shown;
    memset(&shown, 0, sizeof(shown));
    _get_array_elem(a, cell, &shown);
    _set_nil(out);
    return _internal_object_to_public_value(&shown, out);
}

int lm_set_array_elem(lm_interpreter_t* s, void** l, void* arr, int* index, int count, lm_value_t val) {
    if (!s || !l) return LM_FUNC_ERR;
    _array_t* a = (_array_t*)arr;
    unsigned cell = 0;
    if (int result = _cell_of(s, l, a, index, count, &cell)) return result;
    _object_t shown;
    memset(&shown, 0, sizeof(shown));
    if (_public_value_to_internal_object(&val, &shown) != LM_FUNC_OK) return LM_FUNC_ERR;
    // The value's own kind is passed along with the array's element type, and whatever
    // _set_array_elem makes of the pair is the result of the call.
    return _set_array_elem(s, a->type, a->raw, cell, &shown.data, shown.type);
}

// Collections. A list position is an integer, a real truncated toward zero;
// anything else, or a negative number, is no position.
static int _list_position(const lm_value_t* index) {
    int position = -1;
    if (index->type == LM_TYPE_INTEGER) position = index->value.integer;
    else if (index->type == LM_TYPE_REAL) position = _real_to_int(index->value.real);
    return position < 0 ? -1 : position;
}

static bool _is_iterator(const lm_value_t* val) {
    return val->type == LM_TYPE_LIST_ITERATOR || val->type == LM_TYPE_DICT_ITERATOR;
}

// A borrowed view of a key: nothing copied, no holder taken, so looking up
// or removing never changes what the host's key value holds.
static _object_t _key_view(lm_value_t* key) {
    _object_t view;
    memset(&view, 0, sizeof(view));
    if (_public_value_to_internal_object(key, &view) != LM_FUNC_OK) memset(&view, 0, sizeof(view));
    return view;
}

// An iterator is turned away before it is converted, so reading or removing with one ends as a key
// that was not found.
static _ls_node_t* _find_entry(_dict_t* coll, lm_value_t* key) {
    if (_is_iterator(key)) return nullptr;
    _object_t view = _key_view(key);
    return _ht_find(coll->dict, &view);
}

// The count may be negative, and then its magnitude is the length: -5 means 5 elements. This lets
// counting and key listing work without calling _fill_ranged, which element access by position
// does first.
static int _list_length(const _list_t* coll) { return coll->count < 0 ? -coll->count : coll->count; }

// The caller sets coll->type to choose what is made; the new record is put into the same value,
// replacing any pointer there without releasing it.
int lm_init_coll(lm_interpreter_t* s, void** l, lm_value_t* coll) {
    if (!s || !coll) return LM_FUNC_ERR;
    if (coll->type == LM_TYPE_LIST) {
        coll->value.list = _create_list(s);
        return LM_FUNC_OK;
    }
    if (coll->type == LM_TYPE_DICT) {
        coll->value.dict = _create_dict(s);
        return LM_FUNC_OK;
    }
    return _fail(s, l, LM_COLLECTION_EXPECTED);
}

int lm_count_coll(lm_interpreter_t* s, void** l, lm_value_t coll, int* count) {
    if (count) *count = 0;
    if (!s) return LM_FUNC_ERR;
    if (coll.type == LM_TYPE_LIST && coll.value.list) {
        if (count) *count = _list_length(coll.value.list);
        return LM_FUNC_OK;
    }
    if (coll.type == LM_TYPE_DICT && coll.value.dict) {
        if (count) *count = (int)_ht_count(coll.value.dict->dict);
        return LM_FUNC_OK;
    }
    return _fail(s, l, LM_COLLECTION_EXPECTED);
}

// Writes at most max keys and does not report how many, so size the buffer with lm_count_coll.
// List keys are the positions from 0; dictionary keys come in bucket order, not in order of
// insertion.
int lm_keys_of_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t* keys, int max) {
    if (!s) return LM_FUNC_ERR;
    if (coll.type == LM_TYPE_LIST && coll.value.list) {
        int n = _list_length(coll.value.list);
        for (int i = 0; keys && i < max && i < n; ++i) {
            _set_nil(&keys[i]);
            keys[i].type = LM_TYPE_INTEGER;
            keys[i].value.integer = i;
        }
        return LM_FUNC_OK;
    }
    if (coll.type != LM_TYPE_DICT || !coll.value.dict) return _fail(s, l, LM_COLLECTION_EXPECTED);
    _ht_node_t* table = coll.value.dict->dict;
    int filled = 0;
    for (unsigned b = 0; keys && table->array && b < table->array_size && filled < max; ++b) {
        if (!table->array[b]) continue;
        // The first node of a bucket is its list head and carries no entry, so the walk starts at
        // next. In each entry extra holds the key and data the value.
        for (_ls_node_t* node = table->array[b]->next; node && filled < max; node = node->next) {
            _set_nil(&keys[filled]);
            _internal_object_to_public_value((_object_t*)node->extra, &keys[filled++]);
        }
    }
    return LM_FUNC_OK;
}

// out may be null, which turns the call into a test for presence; a missing key or position still
// raises LM_CANNOT_FIND_WITH_INDEX.
int lm_get_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t index, lm_value_t* out) {
    if (!s) return LM_FUNC_ERR;
    if (out) _set_nil(out);
    if (coll.type == LM_TYPE_LIST && coll.value.list) {
        if (!_fill_ranged(coll.value.list)) return LM_FUNC_ERR;
        if (!_at_list(coll.value.list, _list_position(&index), out)) return _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
        return LM_FUNC_OK;
    }
    if (coll.type == LM_TYPE_DICT && coll.value.dict) {
        _ls_node_t* entry = _find_entry(coll.value.dict, &index);
        if (!entry) return _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
        if (out && entry->data) _internal_object_to_public_value((_object_t*)entry->data, out);
        return LM_FUNC_OK;
    }
    return _fail(s, l, LM_COLLECTION_EXPECTED);
}

// Growing a list to reach a position appends NIL elements one by one; the
// growth of one call is bounded so that a wild position fails instead of
// exhausting memory.
static const int64_t _MAX_LIST_GROWTH = 1 << 24;

static int _set_list_at(lm_interpreter_t* s, void** l, _list_t* coll, int position, lm_value_t* val) {
    if (position < 0) return _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
    // The range is filled first because the checks and the loop below compare position with count,
    // which has to be the real, non-negative length by then.
    if (!_fill_ranged(coll)) return LM_FUNC_ERR;
    // On an empty list position 16777215 is still accepted and 16777216 fails. The subtraction is
    // done in 64 bits. A list of 2 set at position 5 gains 4 NILs, and the last of them is then
    // overwritten.
    if ((int64_t)position - coll->count >= _MAX_LIST_GROWTH) return _fail(s, l, LM_OUT_OF_MEMORY);
    lm_value_t nil;
    _set_nil(&nil);
    while (coll->count <= position) _push_list(coll, &nil, nullptr);
    _set_list(coll, position, val, nullptr);
    return LM_FUNC_OK;
}

int lm_set_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t index, lm_value_t val) {
    if (!s) return LM_FUNC_ERR;
    bool is_list = coll.type == LM_TYPE_LIST && coll.value.list;
    bool is_dict = coll.type == LM_TYPE_DICT && coll.value.dict;
    if (!is_list && !is_dict) return _fail(s, l, LM_COLLECTION_EXPECTED);
    // An iterator cannot be kept in a collection; it stays the host's.
    if (_is_iterator(&val) || (is_dict && _is_iterator(&index))) return _fail(s, l, LM_INVALID_ITERATOR);
    if (is_list) return _set_list_at(s, l, coll.value.list, _list_position(&index), &val);
    // The result _DICT_CHANGED is the one outcome reported as an error, under the same code as a
    // refused iterator.
    if (_set_dict(coll.value.dict, &index, &val, nullptr, nullptr) == _DICT_CHANGED)
        return _fail(s, l, LM_INVALID_ITERATOR);
    return LM_FUNC_OK;
}

int lm_remove_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t index) {
    if (!s) return LM_FUNC_ERR;
    if (coll.type == LM_TYPE_LIST && coll.value.list) {
        if (!_remove_at_list(coll.value.list, _list_position(&index))) return _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
        return LM_FUNC_OK;
    }
    if (coll.type == LM_TYPE_DICT && coll.value.dict) {
        _dict_t* dict = coll.value.dict;
        // The lookup runs first so that a missing key raises an error. The removal and the touch
        // of the lock that follow happen only when an entry was there.
        if (!_find_entry(dict, &index)) return _fail(s, l, LM_CANNOT_FIND_WITH_INDEX);
        _object_t view = _key_view(&index);
        _ht_remove(dict->dict, &view, _ls_cmp_extra_object);
        _touch_lock(&dict->lock);
        return LM_FUNC_OK;
    }
    return _fail(s, l, LM_COLLECTION_EXPECTED);
}
