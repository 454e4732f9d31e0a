// Arrays, lists, dictionaries and their iterators: how cells and elements
// are stored, read, replaced and removed, the lazy integer ranges of lists,
// the cached position of indexed list access, the lock counter through which
// a change invalidates iterators, and how each record is released.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lm_internal.h"

// The position of a dictionary iterator before its first entry; no node can
// live at this address.
static _ls_node_t* const _DICT_IT_START = (_ls_node_t*)~(uintptr_t)0;

static bool _is_iterator_kind(_data_e kind) { return kind == _KIND_LIST_ITERATOR || kind == _KIND_DICT_ITERATOR; }

static bool _is_iterator_value(const lm_value_t* val) {
    return val && (val->type == LM_TYPE_LIST_ITERATOR || val->type == LM_TYPE_DICT_ITERATOR);
}

// What a store is offered: the value when there is one, else the object.
static bool _offers_iterator(const lm_value_t* val, const _object_t* obj) {
    if (val) return _is_iterator_value(val);
    return obj && _is_iterator_kind(obj->type);
}

// Routines that are not lambdas belong to the scope that defines them; a
// collection only shows them.
static void _borrow_plain_routine(_object_t* obj) {
    if (obj->type == _KIND_ROUTINE && obj->data.routine->type != _ROUTINE_LAMBDA) obj->is_ref = 1;
}

static void _free_element(_object_t* obj) {
    if (_dispose_object(obj)) lm_free(obj);
}

// The lock counter: 0 no locking iterator, n > 0 n of them and no change
// since, -n n of them and a change since. Once negative it stays negative
// until the last locking iterator is gone.
void _touch_lock(int16_t* lock) {
    if (*lock > 0) *lock = (int16_t)-*lock;
}

static void _lock_away_from_zero(int16_t* lock) {
    if (*lock >= 0)
        ++*lock;
    else
        --*lock;
}

static void _lock_toward_zero(int16_t* lock) {
    if (*lock > 0)
        --*lock;
    else if (*lock < 0)
        ++*lock;
}

static void _add_weak_holder(_ref_t* ref) {
    if (++*ref->weak_count == 0 && ref->s) {
        _set_current_error(ref->s, LM_OVERFLOW, ref->s->source_file);
        _report_error(ref->s, LM_FUNC_ERR);
    }
}

// Lowers the iterator's share of the counters; the last iterator of a freed
// collection frees the counters the collection left behind.
static void _drop_weak_holder(_ref_t* weak) {
    --*weak->weak_count;
    if (_collection_gone(weak) && *weak->weak_count == 1) {
        lm_free(weak->count);
        lm_free(weak->weak_count);
        weak->count = nullptr;
        weak->weak_count = nullptr;
    }
}


static unsigned _cell_size(_data_e kind) {
    switch (kind) {
    case _KIND_INTEGER: return sizeof(int);
    case _KIND_REAL: return sizeof(float);
    case _KIND_STRING: return sizeof(char*);
    default: return 0;
    }
}

_array_t* _create_array(lm_interpreter_t* s, char* name, _data_e kind) {
    _array_t* arr = (_array_t*)lm_malloc(sizeof(_array_t));
    memset(arr, 0, sizeof(_array_t));
    arr->name = name;
    arr->type = kind;
    _create_ref(&arr->ref, _unref_array, _KIND_ARRAY, s);
    _ref(&arr->ref, arr);  // the creator's hold
    return arr;
}

static void _free_cells(_array_t* arr) {
    if (arr->type == _KIND_STRING && arr->raw) {
        char** cells = (char**)arr->raw;
        for (unsigned i = 0; i < arr->count; ++i) lm_free(cells[i]);
    }
    lm_free(arr->raw);
    arr->raw = nullptr;
}

static void _forget_shape(_array_t* arr) {
    arr->count = 0;
    arr->dimension_count = 0;
    memset(arr->dimensions, 0, sizeof(arr->dimensions));
}

void _clear_array(_array_t* arr) {
    _free_cells(arr);
    _forget_shape(arr);
}

// The caller has freed earlier cells (the count may already describe the new
// shape, so they cannot be walked here). A refused array is left as if it had
// never been dimensioned, so that no later access reaches cells that do not
// exist.
int _init_array(_array_t* arr) {
    arr->raw = nullptr;
    uint64_t bytes = (uint64_t)arr->count * _cell_size(arr->type);
    if (bytes > 0x7fffffffu) {
        _forget_shape(arr);
        return LM_FUNC_ERR;
    }
    if (bytes == 0) return LM_FUNC_OK;
    arr->raw = lm_malloc((size_t)bytes);
    if (!arr->raw) {
        _forget_shape(arr);
        return LM_FUNC_ERR;
    }
    memset(arr->raw, 0, (size_t)bytes);
    return LM_FUNC_OK;
}

static int _refuse_cell(lm_interpreter_t* s) {
    if (s) _handle_error_on_obj(s, LM_STRING_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR);
    return LM_FUNC_ERR;
}

int _set_array_elem(lm_interpreter_t* s, _data_e kind, void* cells, unsigned index, _raw_u* payload,
                    _data_e value_kind) {
    switch (kind) {
    case _KIND_REAL:
    case _KIND_INTEGER:
        if (value_kind == _KIND_STRING) return _refuse_cell(s);
        if (value_kind != _KIND_INTEGER && value_kind != _KIND_REAL) return LM_FUNC_ERR;
        _set_number_cell(kind, cells, index, payload, value_kind);
        return LM_FUNC_OK;
    case _KIND_STRING: {
        char** cell = (char**)cells + index;
        if (value_kind == _KIND_STRING) {
            char* copy = nullptr;
            if (payload->string) {
                size_t length = strlen(payload->string);
                copy = (char*)lm_malloc(length + 1);
                memcpy(copy, payload->string, length + 1);
            }
            lm_free(*cell);
            *cell = copy;
            return LM_FUNC_OK;
        }
        if (value_kind == _KIND_INTEGER || value_kind == _KIND_REAL) return _refuse_cell(s);
        return LM_FUNC_ERR;
    }
    default: return LM_FUNC_ERR;
    }
}

// A string cell is lent to the object: the array keeps owning its text.
void _get_array_elem(_array_t* arr, unsigned index, _object_t* out) {
    memset(&out->data, 0, sizeof(out->data));
    out->is_ref = 0;
    if (!arr->raw || index >= arr->count) {
        out->type = _KIND_NIL;
        return;
    }
    switch (arr->type) {
    case _KIND_REAL:
        out->type = _KIND_REAL;
        out->data.real = ((float*)arr->raw)[index];
        break;
    case _KIND_INTEGER:
        out->type = _KIND_INTEGER;
        out->data.integer = ((int*)arr->raw)[index];
        break;
    case _KIND_STRING:
        out->type = _KIND_STRING;
        out->data.string = ((char**)arr->raw)[index];
        out->is_ref = 1;
        break;
    default: out->type = _KIND_NIL; break;
    }
}

void _unref_array(_ref_t* ref, void* record) {
    if (*ref->count != 1) return;
    _array_t* arr = (_array_t*)record;
    _free_cells(arr);
    lm_free(arr->name);
    _ref_counters_cleanup(ref);
    lm_free(arr);
}


_list_t* _create_list(lm_interpreter_t* s) {
    _list_t* coll = (_list_t*)lm_malloc(sizeof(_list_t));
    memset(coll, 0, sizeof(_list_t));
    _create_ref(&coll->ref, _unref_list, _KIND_LIST, s);
    coll->list = _ls_create();
    return coll;
}

void _unref_list(_ref_t* ref, void* record) {
    if (*ref->count != 1) return;
    _list_t* coll = (_list_t*)record;
    lm_free(coll->range);
    _ls_foreach(coll->list, _destroy_object);
    _ls_destroy(coll->list);
    _ref_counters_cleanup(ref);
    lm_free(coll);
}

static void _clear_cache(_list_t* coll) {
    coll->cached_node = nullptr;
    coll->cached_index = 0;
}

// Every change of the elements clears the cached position and tells the
// locking iterators that the list changed.
static void _list_changed(_list_t* coll) {
    _touch_lock(&coll->lock);
    _clear_cache(coll);
}

// A range is materialised only up to a size that memory can hold; beyond it,
// or when an allocation fails, the list keeps its range and the caller
// refuses the operation, with "Out of memory" recorded.
static const int64_t _MAX_FILLED_RANGE = 1 << 24;

bool _fill_range(_list_t* coll) {
    int64_t first = *coll->range;
    int64_t n = coll->count;
    int64_t step = n > 0 ? 1 : -1;
    bool fits = (n < 0 ? -n : n) <= _MAX_FILLED_RANGE;
    for (int64_t v = first; fits && v != first + n; v += step) {
        _object_t number;
        memset(&number, 0, sizeof(number));
        number.type = _KIND_INTEGER;
        number.data.integer = (int)v;
        _object_t* obj = _element_of(&number);
        if (!obj || !_ls_pushback(coll->list, obj)) {
            lm_free(obj);
            fits = false;
        }
    }
    if (!fits) {
        _ls_foreach(coll->list, _destroy_object);
        if (coll->ref.s) _handle_error_on_obj(coll->ref.s, LM_OUT_OF_MEMORY, coll->ref.s->source_file, nullptr, LM_FUNC_ERR);
        return false;
    }
    lm_free(coll->range);
    coll->range = nullptr;
    coll->count = (int)(n < 0 ? -n : n);
    _list_changed(coll);
    return true;
}

static _ls_node_t* _walk_forward(_ls_node_t* node, int steps) {
    while (node && steps-- > 0) node = node->next;
    return node;
}

static _ls_node_t* _walk_backward(_ls_node_t* head, _ls_node_t* node, int steps) {
    while (node && node != head && steps-- > 0) node = node->prev;
    return node == head ? nullptr : node;
}

// Indexed access starts from whichever of the first node, the cached node
// and the last node is nearest, so reading a list in order by index costs
// one step per element.
_ls_node_t* _node_at_list(_list_t* coll, int index) {
    if (!coll || !coll->list || !_fill_ranged(coll)) return nullptr;
    if (index < 0 || index >= coll->count) return nullptr;
    _ls_node_t* head = coll->list;
    int cached = coll->cached_index;
    _ls_node_t* node;
    if (!coll->cached_node) {
        // Nothing cached (every change clears it): the nearer end, so that
        // writing at the back of a long list stays one step.
        node = index < coll->count / 2 ? _walk_forward(head->next, index)
                                       : _walk_backward(head, head->prev, coll->count - 1 - index);
    } else if (index < cached / 2) {
        node = _walk_forward(head->next, index);
    } else if (index <= cached + (coll->count - cached) / 2) {
        while (coll->cached_node && coll->cached_index != index) {
            if (coll->cached_index < index) {
                coll->cached_node = coll->cached_node->next;
                ++coll->cached_index;
            } else {
                coll->cached_node = coll->cached_node->prev;
                --coll->cached_index;
            }
        }
        return coll->cached_node;
    } else {
        node = _walk_backward(head, head->prev, coll->count - 1 - index);
    }
    coll->cached_node = node;
    coll->cached_index = node ? index : 0;
    return node;
}

int _at_list(_list_t* coll, int index, lm_value_t* out) {
    _ls_node_t* node = _node_at_list(coll, index);
    if (!node || !node->data) return 0;
    if (out) {
        memset(out, 0, sizeof(lm_value_t));
        _internal_object_to_public_value((_object_t*)node->data, out);
    }
    return 1;
}

int _push_list(_list_t* coll, lm_value_t* val, _object_t* obj) {
    if (_offers_iterator(val, obj)) {
        _try_purge_it(val, obj);
        return 0;
    }
    if (!val && !obj) return 0;
    if (!_fill_ranged(coll)) return 0;
    if (!obj) obj = _create_element_from_public_value(val);
    _borrow_plain_routine(obj);
    _ls_pushback(coll->list, obj);
    ++coll->count;
    _list_changed(coll);
    return 1;
}

// The new element is made before the old one goes, so a value that borrows
// the old element's text is still readable while it is copied.
int _set_list(_list_t* coll, int index, lm_value_t* val, _object_t** obj) {
    if (_offers_iterator(val, obj ? *obj : nullptr)) {
        _try_purge_it(val, obj ? *obj : nullptr);
        return 0;
    }
    if (!val && !(obj && *obj)) return 0;
    if (!_fill_ranged(coll)) return 0;
    _ls_node_t* node = _node_at_list(coll, index);
    if (!node) return 0;
    _object_t* element;
    if (val) {
        element = _create_element_from_public_value(val);
        if (obj) *obj = element;
    } else {
        element = *obj;
    }
    _borrow_plain_routine(element);
    _object_t* old = (_object_t*)node->data;
    if (old && old != element) _free_element(old);
    node->data = element;
    _list_changed(coll);
    return 1;
}

int _remove_at_list(_list_t* coll, int index) {
    _ls_node_t* node = _node_at_list(coll, index);
    if (!node || !node->data) return 0;
    _object_t* element = (_object_t*)node->data;
    _ls_remove(coll->list, node);
    _free_element(element);
    --coll->count;
    _list_changed(coll);
    return 1;
}

// The guard counts as one more locking iterator for as long as it lasts.
void _guard_begin(_guard_t* guard, int16_t* lock) {
    guard->lock = lock;
    guard->changed_before = *lock < 0;
    *lock = (int16_t)(std::abs(*lock) + 1);
}

bool _guard_tripped(const _guard_t* guard) { return *guard->lock < 0; }

// Answers whether the collection changed while it was guarded.
bool _guard_end(_guard_t* guard) {
    bool changed = *guard->lock < 0;
    int others = std::abs(*guard->lock) - 1;
    *guard->lock = (int16_t)(others == 0 ? 0 : (changed || guard->changed_before) ? -others : others);
    return changed;
}

// Keys of other kinds are found without running any script.
static bool _key_may_run_script(const _object_t* key) { return key->type == _KIND_CLASS; }

// A dictionary's table always hashes with these, called by name so that
// they cost no call through the table.
static bool _dict_indexed_hash(_ht_node_t* table, _object_t* key, uint32_t* fine) {
    return table->index && _ht_fine_hash_object(key, fine);
}

_ls_node_t* _find_plain_dict_key(_dict_t* coll, _object_t* key) {
    uint32_t fine = 0;
    bool indexed = _dict_indexed_hash(coll->dict, key, &fine);
    return _ht_find_hashed(coll->dict, key, indexed ? &fine : nullptr);
}

bool _find_dict_entry(_dict_t* coll, _object_t* key, _dict_slot_t* out) {
    _ht_node_t* table = coll->dict;
    out->entry = nullptr;
    out->indexed = false;
    if (!_key_may_run_script(key)) {
        out->index = _ht_hash_object(table, key);
        out->bucket = table->array ? table->array[out->index] : nullptr;
        out->indexed = _dict_indexed_hash(table, key, &out->fine);
        out->entry = _ht_find_hashed(table, key, out->indexed ? &out->fine : nullptr);
        return true;
    }
    _guard_t guard;
    _guard_begin(&guard, &coll->lock);
    // The key's routines may let go of the dictionary itself (d = NIL
    // inside COMPARE while d(k) = v runs); until the search ends it is held
    // and kept from collections, so nothing it still reads is freed.
    _searched_hold_t hold = _gc_hold_searched(coll->ref.s, &coll->ref);
    out->index = table->hash(table, key);
    out->bucket = table->array && !_guard_tripped(&guard) ? table->array[out->index] : nullptr;
    for (_ls_node_t* node = _ls_front(out->bucket); node; node = node->next) {
        bool equal = table->compare(node->extra, key) == 0;
        if (_guard_tripped(&guard)) break;
        if (equal) {
            out->entry = node;
            break;
        }
    }
    bool changed = _guard_end(&guard);
    if (!_gc_release_searched(coll->ref.s, &hold) && !changed) return true;
    out->bucket = nullptr;
    out->entry = nullptr;
    return false;
}

_dict_t* _create_dict(lm_interpreter_t* s) {
    _dict_t* coll = (_dict_t*)lm_malloc(sizeof(_dict_t));
    memset(coll, 0, sizeof(_dict_t));
    _create_ref(&coll->ref, _unref_dict, _KIND_DICT, s);
    coll->dict = _ht_create(_HT_BUCKETS, _ht_cmp_object, _ht_hash_object, _destroy_object_with_extra);
    _ht_set_fine_hash(coll->dict, _ht_fine_hash_object);
    return coll;
}

void _unref_dict(_ref_t* ref, void* record) {
    if (*ref->count != 1) return;
    _dict_t* coll = (_dict_t*)record;
    // Nothing else holds the dictionary, so releasing its keys and values
    // cannot reach back into it.
    _ht_drain(coll->dict, _destroy_object_with_extra);
    _ht_destroy(coll->dict);
    _ref_counters_cleanup(ref);
    lm_free(coll);
}

// Replacing an entry replaces its key object too and moves the entry to the
// end of its bucket, since the old entry is removed before the new one goes
// in.
int _set_dict(_dict_t* coll, lm_value_t* key, lm_value_t* val, _object_t* okey, _object_t* oval) {
    bool key_is_it = _offers_iterator(key, okey);
    bool val_is_it = _offers_iterator(val, oval);
    if (key_is_it || val_is_it) {
        if (key_is_it) _try_purge_it(key, okey);
        if (val_is_it) _try_purge_it(val, oval);
        return 0;
    }
    if ((!key && !okey) || (!val && !oval)) return 0;
    if (!okey) okey = _create_element_from_public_value(key);
    if (!oval) oval = _create_element_from_public_value(val);
    _dict_slot_t slot;
    if (!_find_dict_entry(coll, okey, &slot)) {
        _free_element(okey);
        _free_element(oval);
        return _DICT_CHANGED;
    }
    _ht_node_t* table = coll->dict;
    if (slot.entry) {
        _ht_unlink(table, slot.bucket, slot.entry);
        table->free_extra(slot.entry->data, slot.entry->extra);
        lm_free(slot.entry);
    }
    _borrow_plain_routine(okey);
    _borrow_plain_routine(oval);
    _ht_insert_at(table, slot.index, okey, oval, slot.indexed ? &slot.fine : nullptr);
    _touch_lock(&coll->lock);
    return 1;
}

// A look-up needs no bucket: the index finds most keys without hashing them
// for one.
static bool _look_up_dict(_dict_t* coll, _object_t* key, _ls_node_t** entry) {
    if (!_key_may_run_script(key)) {
        *entry = _find_plain_dict_key(coll, key);
        return true;
    }
    _dict_slot_t slot;
    bool unchanged = _find_dict_entry(coll, key, &slot);
    *entry = slot.entry;
    return unchanged;
}

// The temporary key takes over the key value's holder and releases it when
// it is disposed. It only borrows a key's text: no script runs while a text
// is sought, so nothing can free it meanwhile.
int _find_dict(_dict_t* coll, lm_value_t* key, lm_value_t* out) {
    if (!key || _is_iterator_value(key)) return 0;
    _object_t okey;
    memset(&okey, 0, sizeof(okey));
    _public_value_to_internal_object(key, &okey);
    _ls_node_t* entry = nullptr;
    bool unchanged = _look_up_dict(coll, &okey, &entry);
    _object_t* found = entry ? (_object_t*)entry->data : nullptr;
    int result = !unchanged ? _DICT_CHANGED : found ? 1 : 0;
    if (out) {
        memset(out, 0, sizeof(lm_value_t));
        if (found) {
            _internal_object_to_public_value(found, out);
        } else {
            out->type = LM_TYPE_UNKNOWN;
            out->value.integer = 0;
        }
        if (unchanged) result = 1;
    }
    _dispose_object(&okey);
    return result;
}

int _remove_dict(_dict_t* coll, lm_value_t* key) {
    if (!key) return 0;
    _object_t* okey = nullptr;
    _create_internal_object_from_public_value(key, &okey);
    if (_is_iterator_kind(okey->type)) {
        _try_purge_it(key, nullptr);
        lm_free(okey);
        return 0;
    }
    int result = 0;
    _ls_node_t* entry = _ht_find(coll->dict, okey);
    if (entry && entry->data) {
        _ht_remove(coll->dict, okey, _ls_cmp_extra_object);
        _touch_lock(&coll->lock);
        result = 1;
    }
    _free_element(okey);
    return result;
}

// Iterators. An iterator copies its collection's header and so shares its
// counters; only a locking one holds the collection and a unit of its lock.

// A range iterator stands one step before the first value at the start and
// one step past the last at the end; at the edges of the integers those
// positions wrap, so the position is measured as a distance from the first
// value.
static int _range_direction(const _list_t* coll) { return coll->count > 0 ? 1 : -1; }

static int _range_step(int value, int step) { return (int)((uint32_t)value + (uint32_t)step); }

static bool _range_before_end(const _list_t* coll, int value) {
    uint32_t first = (uint32_t)*coll->range;
    uint32_t distance = coll->count > 0 ? (uint32_t)value - first : first - (uint32_t)value;
    int64_t extent = coll->count > 0 ? (int64_t)coll->count : -(int64_t)coll->count;
    return (int64_t)(int32_t)distance < extent;
}

_list_it_t* _create_list_it(_list_t* coll, bool locking) {
    if (!coll) return nullptr;
    _list_it_t* it = (_list_it_t*)lm_malloc(sizeof(_list_it_t));
    memset(it, 0, sizeof(_list_it_t));
    it->weak_ref = coll->ref;
    it->list = coll;
    it->locking = locking ? 1 : 0;
    if (coll->range)
        it->curr.ranging = _range_step(*coll->range, -_range_direction(coll));
    else
        it->curr.node = coll->list;
    if (locking) {
        _ref(&coll->ref, coll);
        _lock_away_from_zero(&coll->lock);
    }
    _add_weak_holder(&coll->ref);
    return it;
}

_dict_it_t* _create_dict_it(_dict_t* coll, bool locking) {
    if (!coll) return nullptr;
    _dict_it_t* it = (_dict_it_t*)lm_malloc(sizeof(_dict_it_t));
    memset(it, 0, sizeof(_dict_it_t));
    it->weak_ref = coll->ref;
    it->dict = coll;
    it->locking = locking ? 1 : 0;
    it->curr_bucket = 0;
    it->curr_node = _DICT_IT_START;
    if (locking) {
        _ref(&coll->ref, coll);
        _lock_away_from_zero(&coll->lock);
    }
    _add_weak_holder(&coll->ref);
    return it;
}

// A changed list keeps its iterators where they are; the caller sees the
// negative lock and reports the iterator invalid.
_list_it_t* _move_list_it_next(_list_it_t* it) {
    if (!it || !it->list || _collection_gone(&it->weak_ref)) return nullptr;
    _list_t* coll = it->list;
    if (!coll->list) return nullptr;
    if (coll->lock < 0) return it;
    if (!coll->range) {
        if (!it->curr.node) return nullptr;
        if (coll->lock == 0) return it;
        it->curr.node = it->curr.node->next;
        return it->curr.node ? it : nullptr;
    }
    if (coll->lock != 0) it->curr.ranging = _range_step(it->curr.ranging, _range_direction(coll));
    return _range_before_end(coll, it->curr.ranging) ? it : nullptr;
}

// A changed dictionary may have freed the entry the iterator stands on, so
// the iterator is not moved off it; the caller sees the negative lock.
_dict_it_t* _move_dict_it_next(_dict_it_t* it) {
    if (!it || !it->dict || _collection_gone(&it->weak_ref)) return nullptr;
    _ht_node_t* table = it->dict->dict;
    if (!table || !it->curr_node || it->dict->lock == 0) return nullptr;
    if (it->dict->lock < 0) return it;
    if (it->curr_node != _DICT_IT_START) {
        _ls_node_t* next = it->curr_node->next;
        if (next) {
            it->curr_node = next;
            return next->extra ? it : nullptr;
        }
        ++it->curr_bucket;
    }
    for (unsigned b = it->curr_bucket; table->array && b < table->array_size; ++b) {
        _ls_node_t* bucket = table->array[b];
        if (bucket && bucket->next) {
            it->curr_bucket = b;
            it->curr_node = bucket->next;
            return it;
        }
    }
    it->curr_bucket = table->array_size;
    it->curr_node = nullptr;
    return nullptr;
}

int _destroy_list_it(_list_it_t* it) {
    if (!it) return 1;
    bool gone = _collection_gone(&it->weak_ref);
    _drop_weak_holder(&it->weak_ref);
    if (!gone && it->locking) {
        _lock_toward_zero(&it->list->lock);
        _unref(&it->list->ref, it->list);
    }
    lm_free(it);
    return 1;
}

int _destroy_dict_it(_dict_it_t* it) {
    if (!it) return 1;
    bool gone = _collection_gone(&it->weak_ref);
    _drop_weak_holder(&it->weak_ref);
    if (!gone && it->locking) {
        _lock_toward_zero(&it->dict->lock);
        _unref(&it->dict->ref, it->dict);
    }
    lm_free(it);
    return 1;
}

static _ref_t* _iterator_collection(_object_t* obj, void** record) {
    if (obj->type == _KIND_LIST_ITERATOR) {
        *record = obj->data.list_it->list;
        return &obj->data.list_it->list->ref;
    }
    *record = obj->data.dict_it->dict;
    return &obj->data.dict_it->dict->ref;
}

static int16_t* _iterator_lock(_object_t* obj) {
    if (obj->type == _KIND_LIST_ITERATOR) return &obj->data.list_it->list->lock;
    return &obj->data.dict_it->dict->lock;
}

static uint8_t* _iterator_locking(_object_t* obj) {
    if (obj->type == _KIND_LIST_ITERATOR) return &obj->data.list_it->locking;
    return &obj->data.dict_it->locking;
}

static const _ref_t* _iterator_weak_ref(_object_t* obj) {
    if (obj->type == _KIND_LIST_ITERATOR) return &obj->data.list_it->weak_ref;
    return &obj->data.dict_it->weak_ref;
}

// A copy of an iterator whose collection is gone: it holds only the
// collection's counters, never the freed collection, and reports the end.
static void _copy_gone_iterator(_object_t* tgt, _object_t* src) {
    bool list = src->type == _KIND_LIST_ITERATOR;
    void* it = list ? (void*)src->data.list_it : (void*)src->data.dict_it;
    void* copy = lm_memdup(it, list ? sizeof(_list_it_t) : sizeof(_dict_it_t));
    if (list) tgt->data.list_it = (_list_it_t*)copy;
    else tgt->data.dict_it = (_dict_it_t*)copy;
    _add_weak_holder(list ? &tgt->data.list_it->weak_ref : &tgt->data.dict_it->weak_ref);
}

void _copy_iterator(_object_t* tgt, _object_t* src) {
    if (_collection_gone(_iterator_weak_ref(src)))
        _copy_gone_iterator(tgt, src);
    else if (src->type == _KIND_LIST_ITERATOR)
        tgt->data.list_it = _create_list_it(src->data.list_it->list, true);
    else
        tgt->data.dict_it = _create_dict_it(src->data.dict_it->dict, true);
}

// A variable never shares a locking iterator with another: it gets its own
// at the start of the same collection. A non-locking iterator (fresh from
// ITERATOR) moves into the variable and starts locking there; the source
// object gives it up so that only the variable destroys it.
int _assign_with_it(_object_t* tgt, _object_t* src) {
    if (!src || !_is_iterator_kind(src->type)) return 0;
    if (*_iterator_locking(src)) {
        if (tgt == src) return 1;
        _data_e kind = src->type;
        memset(&tgt->data, 0, sizeof(tgt->data));
        tgt->type = kind;
        _copy_iterator(tgt, src);
        return 1;
    }
    // A collection that is already gone can no longer be held, but the
    // iterator still becomes the variable's own, so no purge destroys it;
    // every move then reports the end.
    if (!_collection_gone(_iterator_weak_ref(src))) {
        void* record = nullptr;
        _ref_t* ref = _iterator_collection(src, &record);
        _ref(ref, record);
        _lock_away_from_zero(_iterator_lock(src));
    }
    *_iterator_locking(src) = 1;
    if (tgt != src) {
        tgt->type = src->type;
        tgt->data = src->data;
        src->type = _KIND_NIL;
        memset(&src->data, 0, sizeof(src->data));
    }
    return 1;
}

static void _forget_iterator(lm_value_t* val, _object_t* obj, void* it) {
    if (val && _is_iterator_value(val) && (void*)val->value.list_it == it) memset(val, 0, sizeof(lm_value_t));
    if (obj && _is_iterator_kind(obj->type) && (void*)obj->data.list_it == it) {
        obj->type = _KIND_NIL;
        memset(&obj->data, 0, sizeof(obj->data));
    }
}

// Iterators are not counted, so one that nothing locks is destroyed where it
// is refused; whoever offered it is left showing NIL instead of a freed
// iterator.
int _try_purge_it(lm_value_t* val, _object_t* obj) {
    _data_e kind;
    void* it;
    if (_is_iterator_value(val)) {
        kind = val->type == LM_TYPE_LIST_ITERATOR ? _KIND_LIST_ITERATOR : _KIND_DICT_ITERATOR;
        it = val->value.list_it;
    } else if (obj && _is_iterator_kind(obj->type)) {
        kind = obj->type;
        it = obj->data.list_it;
    } else {
        return 0;
    }
    if (!it) return 1;
    if (kind == _KIND_LIST_ITERATOR) {
        if (((_list_it_t*)it)->locking) return 1;
        _destroy_list_it((_list_it_t*)it);
    } else {
        if (((_dict_it_t*)it)->locking) return 1;
        _destroy_dict_it((_dict_it_t*)it);
    }
    _forget_iterator(val, obj, it);
    return 1;
}
