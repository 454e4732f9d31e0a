#include "lm_containers.h"

#include <cstring>

#include "lm_memory.h"

// The head's data field is the node count, so every link change that adds or
// drops a node goes through these two and the count never drifts.
std::atomic<uint64_t> _name_generation{1};

// Names live in string-keyed tables; other tables hold no names.
static void _note_edit(_ht_node_t* ht) {
    if (ht->compare == _ht_cmp_string) _names_changed();
}

static void _ls_set_count(_ls_node_t* head, unsigned n) { head->data = (void*)(uintptr_t)n; }

unsigned _ls_count(_ls_node_t* head) { return head ? (unsigned)(uintptr_t)head->data : 0; }

_ls_node_t* _ls_create_node(void* data) {
    _ls_node_t* node = (_ls_node_t*)lm_malloc(sizeof(_ls_node_t));
    if (!node) return nullptr;
    node->data = data;
    node->prev = nullptr;
    node->next = nullptr;
    node->extra = nullptr;
    return node;
}

_ls_node_t* _ls_create(void) { return _ls_create_node(nullptr); }

bool _ls_empty(_ls_node_t* head) { return _ls_count(head) == 0; }

_ls_node_t* _ls_front(_ls_node_t* head) { return head ? head->next : nullptr; }

_ls_node_t* _ls_back(_ls_node_t* head) { return head ? head->prev : nullptr; }

_ls_node_t* _ls_at(_ls_node_t* head, unsigned index) {
    _ls_node_t* node = _ls_front(head);
    while (node && index--) node = node->next;
    return node;
}

// The new node's prev is the old last node, or the head itself when the list
// was empty, so the first node always points back to the head.
_ls_node_t* _ls_pushback(_ls_node_t* head, void* data) {
    if (!head) return nullptr;
    _ls_node_t* node = _ls_create_node(data);
    if (!node) return nullptr;
    _ls_node_t* last = head->prev ? head->prev : head;
    node->prev = last;
    last->next = node;
    head->prev = node;
    _ls_set_count(head, _ls_count(head) + 1);
    return node;
}

// A null node means "before nothing", which is the end of the list.
_ls_node_t* _ls_insert_before(_ls_node_t* head, _ls_node_t* node, void* data) {
    if (!head) return nullptr;
    if (!node) return _ls_pushback(head, data);
    _ls_node_t* fresh = _ls_create_node(data);
    if (!fresh) return nullptr;
    fresh->prev = node->prev;
    fresh->next = node;
    node->prev->next = fresh;
    node->prev = fresh;
    _ls_set_count(head, _ls_count(head) + 1);
    return fresh;
}

// The predecessor is the head for the first node, so joining the neighbours
// also updates the head's first link; the head's last link only moves when
// the node was last, and becomes null when nothing precedes it.
void _ls_unlink(_ls_node_t* head, _ls_node_t* node) {
    node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        head->prev = node->prev == head ? nullptr : node->prev;
    node->prev = nullptr;
    node->next = nullptr;
    _ls_set_count(head, _ls_count(head) - 1);
}

void* _ls_remove(_ls_node_t* head, _ls_node_t* node) {
    void* data = node->data;
    _ls_unlink(head, node);
    lm_free(node);
    return data;
}

void* _ls_popback(_ls_node_t* head) {
    _ls_node_t* last = _ls_back(head);
    return last ? _ls_remove(head, last) : nullptr;
}

// Without a comparator a node matches when its data is the very pointer
// sought, which is what plain lists of owned records need.
static bool _ls_matches(_ls_node_t* node, void* info, _ls_compare cmp) {
    return cmp ? cmp(node, info) == 0 : node->data == info;
}

_ls_node_t* _ls_find(_ls_node_t* head, void* info, _ls_compare cmp) {
    for (_ls_node_t* node = _ls_front(head); node; node = node->next)
        if (_ls_matches(node, info, cmp)) return node;
    return nullptr;
}

// Removes only the first match; op, when given, releases what the node
// carried before the node itself is freed.
int _ls_try_remove(_ls_node_t* head, void* info, _ls_compare cmp, _ls_operation op) {
    _ls_node_t* node = _ls_find(head, info, cmp);
    if (!node) return 0;
    if (op) op(node->data, node->extra);
    _ls_remove(head, node);
    return 1;
}

// No result stops the walk. The next link is read after op runs, so nodes
// that op appends are visited too; a -1 node is unlinked with the head's
// count and last link kept exact.
unsigned _ls_foreach(_ls_node_t* head, _ls_operation op) {
    unsigned visited = 0;
    _ls_node_t* node = _ls_front(head);
    while (node) {
        int result = op(node->data, node->extra);
        _ls_node_t* next = node->next;
        if (result == -1) _ls_remove(head, node);
        ++visited;
        node = next;
    }
    return visited;
}

static void _ls_free_nodes(_ls_node_t* head) {
    _ls_node_t* node = head->next;
    while (node) {
        _ls_node_t* next = node->next;
        lm_free(node);
        node = next;
    }
}

// The head survives a clear, so whoever holds the list keeps a valid, empty
// list.
void _ls_clear(_ls_node_t* head) {
    if (!head) return;
    _ls_free_nodes(head);
    head->prev = nullptr;
    head->next = nullptr;
    _ls_set_count(head, 0);
}

void _ls_destroy(_ls_node_t* head) {
    if (!head) return;
    _ls_free_nodes(head);
    lm_free(head);
}

bool _ps_grow(_ptr_stack_t* stack) {
    unsigned capacity = stack->capacity ? stack->capacity * 2 : 32;
    void** items = (void**)lm_realloc(stack->items, sizeof(void*) * capacity);
    if (!items) return false;
    stack->items = items;
    stack->capacity = capacity;
    return true;
}

void _ps_destroy(_ptr_stack_t* stack) {
    lm_free(stack->items);
    stack->items = nullptr;
    stack->count = stack->capacity = 0;
}

int _ls_cmp_extra(void* node, void* info) { return ((_ls_node_t*)node)->extra == info ? 0 : 1; }

int _ls_cmp_extra_string(void* node, void* info) {
    return strcmp((const char*)((_ls_node_t*)node)->extra, (const char*)info);
}

int _ls_free_extra(void* data, void* extra) {
    (void)data;
    lm_free(extra);
    return -1;
}

int _destroy_memory(void* data, void* extra) {
    (void)extra;
    lm_free(data);
    return 0;
}

int _do_nothing_on_object(void* data, void* extra) {
    (void)data;
    (void)extra;
    return 0;
}

// A table without buckets could hold nothing, so zero is refused.
_ht_node_t* _ht_create(unsigned size, _ht_compare cmp, _ht_hash hash, _ls_operation free_extra) {
    if (!size) return nullptr;
    _ht_node_t* ht = (_ht_node_t*)lm_malloc(sizeof(_ht_node_t));
    if (!ht) return nullptr;
    ht->free_extra = free_extra;
    ht->compare = cmp;
    ht->hash = hash;
    ht->array_size = size;
    ht->count = 0;
    ht->array = nullptr;
    ht->used_from = size;
    ht->used_to = 0;
    ht->fine_hash = nullptr;
    ht->index = nullptr;
    ht->index_capacity = 0;
    ht->index_used = 0;
    return ht;
}

// Below this many entries the buckets are short enough to walk.
enum { _HT_INDEX_THRESHOLD = 256, _HT_INDEX_MIN_CAPACITY = 1024 };

static void _index_drop_all(_ht_node_t* ht) {
    lm_free(ht->index);
    ht->index = nullptr;
    ht->index_capacity = 0;
    ht->index_used = 0;
}

// A slot's entry is a word-aligned address below 2^48; the 16 bits above
// it and the 3 below it keep the low 19 bits of the key's fine hash.
enum { _SLOT_ADDRESS_BITS = 48, _SLOT_HASH_BITS = 19 };
static const uint64_t _SLOT_ADDRESS_MASK = (((uint64_t)1 << _SLOT_ADDRESS_BITS) - 1) & ~(uint64_t)7;
static const uint32_t _SLOT_HASH_MASK = ((uint32_t)1 << _SLOT_HASH_BITS) - 1;

static _ls_node_t* _slot_entry(_ht_slot_t slot) { return (_ls_node_t*)(uintptr_t)(slot & _SLOT_ADDRESS_MASK); }
static uint32_t _slot_hash_bits(_ht_slot_t slot) { return (uint32_t)(slot >> _SLOT_ADDRESS_BITS) | (uint32_t)(slot & 7) << 16; }
static _ht_slot_t _slot_of(_ls_node_t* entry, uint32_t hash) {
    return (uint64_t)(uintptr_t)entry | (uint64_t)(hash & 0xFFFF) << _SLOT_ADDRESS_BITS | (hash >> 16 & 7);
}

// The low bits a slot keeps place it in any index of up to 2^19 slots; a
// larger one asks the key for the rest.
static uint32_t _slot_home(_ht_node_t* ht, _ht_slot_t slot, uint32_t mask) {
    uint32_t hash = _slot_hash_bits(slot);
    if (mask > _SLOT_HASH_MASK) ht->fine_hash(_slot_entry(slot)->extra, &hash);
    return hash & mask;
}

// A probe steps nine slots on: to the next block of eight and one slot
// further into it. The integers of a run that differ only in their last
// three bits fill one block (_ht_fine_hash_object); a run whose block is
// taken moves on as a whole, each of its keys a probe further on, where
// stepping one slot at a time would send every key past the keys of its
// own run placed before it. The step is odd, so a probe comes to every slot
// in turn, and keys whose hashes are spread probe as often as with a step
// of one.
enum : uint32_t { _PROBE_STEP = 9, _PROBE_STEP_INVERSE = 0x38E38E39u };
static_assert((uint32_t)(_PROBE_STEP * _PROBE_STEP_INVERSE) == 1u, "a count of steps undoes a step");
static uint32_t _probe_next(uint32_t i, uint32_t mask) { return (i + _PROBE_STEP) & mask; }
// How many steps a probe takes from one slot to another.
static uint32_t _probe_steps(uint32_t from, uint32_t to, uint32_t mask) { return ((to - from) * _PROBE_STEP_INVERSE) & mask; }

static void _index_place(_ht_slot_t* slots, uint32_t mask, uint32_t home, _ht_slot_t slot) {
    uint32_t i = home;
    while (slots[i]) i = _probe_next(i, mask);
    slots[i] = slot;
}

// Slots are placed again in the order they stand, so the new index fills
// from its start to its end.
static bool _index_resize(_ht_node_t* ht, uint32_t capacity) {
    _ht_slot_t* slots = (_ht_slot_t*)lm_zalloc(sizeof(_ht_slot_t) * capacity);
    if (!slots) return false;
    uint32_t mask = capacity - 1;
    const _ht_slot_t* old = ht->index;
    for (const _ht_slot_t* end = old + ht->index_capacity; old != end; ++old)
        if (_ht_slot_t slot = *old) _index_place(slots, mask, _slot_home(ht, slot, mask), slot);
    lm_free(ht->index);
    ht->index = slots;
    ht->index_capacity = capacity;
    return true;
}

// Keeps the index at most half full; when it cannot grow it is dropped, and
// lookups walk the buckets again. An entry at an address no slot can hold
// takes the fine hash away from its table, which keeps to its buckets from
// then on. fine is the key's fine hash when the caller has it.
static void _index_add(_ht_node_t* ht, _ls_node_t* entry, const uint32_t* fine) {
    uint32_t hash = 0;
    if (fine) hash = *fine;
    else if (!ht->fine_hash(entry->extra, &hash)) return;
    if ((uint64_t)(uintptr_t)entry & ~_SLOT_ADDRESS_MASK) {
        ht->fine_hash = nullptr;
        _index_drop_all(ht);
        return;
    }
    if ((ht->index_used + 1) * 2 > ht->index_capacity && !_index_resize(ht, ht->index_capacity * 2)) {
        _index_drop_all(ht);
        return;
    }
    uint32_t mask = ht->index_capacity - 1;
    _index_place(ht->index, mask, hash & mask, _slot_of(entry, hash));
    ++ht->index_used;
}

static void _index_rebuild(_ht_node_t* ht) {
    _index_drop_all(ht);
    if (!ht->fine_hash || ht->count < _HT_INDEX_THRESHOLD || !ht->array) return;
    uint32_t capacity = _HT_INDEX_MIN_CAPACITY;
    while (capacity < ht->count * 2) capacity *= 2;
    if (!_index_resize(ht, capacity)) return;
    for (unsigned i = ht->used_from; i < ht->used_to && ht->index; ++i)
        for (_ls_node_t* node = _ls_front(ht->array[i]); node && ht->index; node = node->next) _index_add(ht, node, nullptr);
}

// A probe passes a slot whose hash bits differ by comparing them where the
// slot keeps them, with the address masked off.
static _ls_node_t* _index_find(_ht_node_t* ht, uint32_t hash, void* key) {
    uint32_t mask = ht->index_capacity - 1;
    _ht_slot_t bits = _slot_of(nullptr, hash);
    for (uint32_t i = hash & mask; ht->index[i]; i = _probe_next(i, mask)) {
        _ht_slot_t slot = ht->index[i];
        if ((slot & ~_SLOT_ADDRESS_MASK) == bits && ht->compare(_slot_entry(slot)->extra, key) == 0)
            return _slot_entry(slot);
    }
    return nullptr;
}

// Linear probing deletes by shifting back every later slot of the run that
// may not stay behind the gap, so no probe ever stops early: a slot stays
// where its home lies after the gap on the way to it.
static void _index_remove(_ht_node_t* ht, _ls_node_t* entry) {
    uint32_t hash = 0;
    if (!ht->index || !ht->fine_hash(entry->extra, &hash)) return;
    uint32_t mask = ht->index_capacity - 1;
    uint32_t gap = hash & mask;
    while (ht->index[gap] && _slot_entry(ht->index[gap]) != entry) gap = _probe_next(gap, mask);
    if (!ht->index[gap]) return;
    for (uint32_t next = _probe_next(gap, mask); ht->index[next]; next = _probe_next(next, mask)) {
        uint32_t home = _slot_home(ht, ht->index[next], mask);
        bool stays = _probe_steps(home, next, mask) < _probe_steps(gap, next, mask);
        if (stays) continue;
        ht->index[gap] = ht->index[next];
        gap = next;
    }
    ht->index[gap] = 0;
    --ht->index_used;
}

void _ht_set_fine_hash(_ht_node_t* ht, _ht_fine_hash fine_hash) {
    ht->fine_hash = fine_hash;
    _index_rebuild(ht);
}

unsigned _ht_count(_ht_node_t* ht) { return ht ? ht->count : 0; }

static _ls_node_t* _ht_bucket(_ht_node_t* ht, void* key) {
    return ht->array ? ht->array[ht->hash(ht, key)] : nullptr;
}

static _ls_node_t* _bucket_find(_ht_node_t* ht, void* key) {
    _ls_node_t* bucket = _ht_bucket(ht, key);
    for (_ls_node_t* node = _ls_front(bucket); node; node = node->next)
        if (ht->compare(node->extra, key) == 0) return node;
    return nullptr;
}

bool _ht_indexed_hash(_ht_node_t* ht, void* key, uint32_t* fine) { return ht->index && ht->fine_hash(key, fine); }

_ls_node_t* _ht_find(_ht_node_t* ht, void* key) {
    uint32_t fine = 0;
    if (ht->index && ht->fine_hash(key, &fine)) return _index_find(ht, fine, key);
    return _bucket_find(ht, key);
}

_ls_node_t* _ht_find_hashed(_ht_node_t* ht, void* key, const uint32_t* fine) {
    return fine ? _index_find(ht, *fine, key) : _bucket_find(ht, key);
}

// The bucket array and each bucket head cost nothing until a key lands there.
static _ls_node_t* _ht_bucket_for_insert(_ht_node_t* ht, unsigned index) {
    if (!ht->array) {
        ht->array = (_ls_node_t**)lm_malloc(sizeof(_ls_node_t*) * ht->array_size);
        if (!ht->array) return nullptr;
        memset(ht->array, 0, sizeof(_ls_node_t*) * ht->array_size);
    }
    if (!ht->array[index]) {
        ht->array[index] = _ls_create();
        if (!ht->array[index]) return nullptr;
        if (index < ht->used_from) ht->used_from = index;
        if (index >= ht->used_to) ht->used_to = index + 1;
    }
    return ht->array[index];
}

int _ht_insert(_ht_node_t* ht, void* key, void* value) {
    return _ht_insert_at(ht, ht->hash(ht, key), key, value, nullptr);
}

int _ht_insert_at(_ht_node_t* ht, unsigned index, void* key, void* value, const uint32_t* fine) {
    _ls_node_t* bucket = _ht_bucket_for_insert(ht, index);
    _ls_node_t* entry = bucket ? _ls_pushback(bucket, value) : nullptr;
    if (!entry) return 0;
    entry->extra = key;
    ++ht->count;
    _note_edit(ht);
    if (ht->index)
        _index_add(ht, entry, fine);
    else if (ht->fine_hash && ht->count >= _HT_INDEX_THRESHOLD)
        _index_rebuild(ht);
    return 1;
}

// An equal key keeps the entry's stored key; the old value is not released,
// so callers that replace owned values remove the entry first.
int _ht_set_or_insert(_ht_node_t* ht, void* key, void* value) {
    _ls_node_t* entry = _ht_find(ht, key);
    if (!entry) return _ht_insert(ht, key, value);
    entry->data = value;
    _note_edit(ht);
    return 1;
}

// The entry whose stored key is the very pointer given, found through the
// index, so that a large table does not walk a long bucket.
_LM_OUT_OF_LINE static _ls_node_t* _index_find_stored(_ht_node_t* ht, void* key) {
    uint32_t fine = 0;
    if (!ht->fine_hash(key, &fine)) return nullptr;
    _ls_node_t* entry = _index_find(ht, fine, key);
    return entry && entry->extra == key ? entry : nullptr;
}

// The default comparator accepts only the very key pointer stored, not an
// equal key.
int _ht_remove(_ht_node_t* ht, void* key, _ls_compare cmp) {
    _ls_node_t* bucket = _ht_bucket(ht, key);
    _ls_node_t* entry = !cmp && ht->index ? _index_find_stored(ht, key) : nullptr;
    if (!entry) entry = _ls_find(bucket, key, cmp ? cmp : _ls_cmp_extra);
    if (!entry) return 0;
    _ht_unlink(ht, bucket, entry);
    if (ht->free_extra) ht->free_extra(entry->data, entry->extra);
    lm_free(entry);
    return 1;
}

void _ht_unlink(_ht_node_t* ht, _ls_node_t* bucket, _ls_node_t* entry) {
    _index_remove(ht, entry);
    _ls_unlink(bucket, entry);
    --ht->count;
    _note_edit(ht);
}

// Buckets in index order, entries in insertion order. Entries that op drops
// also leave the table's count, so it always equals the entries held.
unsigned _ht_foreach(_ht_node_t* ht, _ls_operation op) {
    if (!ht || !ht->array) return 0;
    // op may drop entries, which the index would go on naming, and may look
    // keys up meanwhile: the walk goes without the index and builds it anew.
    bool indexed = ht->index != nullptr;
    _index_drop_all(ht);
    unsigned visited = 0;
    unsigned held = ht->count;
    for (unsigned i = ht->used_from; i < ht->used_to; ++i) {
        if (!ht->array[i]) continue;
        unsigned before = _ls_count(ht->array[i]);
        visited += _ls_foreach(ht->array[i], op);
        ht->count -= before - _ls_count(ht->array[i]);
    }
    if (ht->count != held) _note_edit(ht);
    if (indexed) _index_rebuild(ht);
    return visited;
}

// The first entry of the first bucket from index on that holds one, or
// null; index moves past that bucket.
static _ls_node_t* _next_bucket_front(_ht_node_t* ht, unsigned* index) {
    for (; *index < ht->used_to; ++*index)
        if (_ls_node_t* node = _ls_front(ht->array[*index])) {
            ++*index;
            return node;
        }
    return nullptr;
}

// Buckets ahead of the one drained whose nodes load meanwhile.
enum { _DRAIN_SCOUTS = 4 };

// The walk _ht_foreach makes, for an op that releases every entry and
// touches no table. A long bucket's nodes lie far apart, so each would wait
// for memory in turn. Instead a scout stands in each of the next few
// buckets, and with every entry released one of them, in turn, steps to
// its next node and asks for what that node holds: the scouts' loads
// overlap, and a scout that starts a few buckets ahead still covers its
// bucket before the drain comes to it.
void _ht_drain(_ht_node_t* ht, _ls_operation op) {
    if (!ht || !ht->array) return;
    _index_drop_all(ht);
    unsigned scouted = ht->used_from;
    _ls_node_t* scouts[_DRAIN_SCOUTS + 1];
    for (_ls_node_t*& scout : scouts) scout = _next_bucket_front(ht, &scouted);
    unsigned turn = 0;
    for (unsigned i = ht->used_from; i < ht->used_to; ++i) {
        _ls_node_t* head = ht->array[i];
        if (!head || !head->next) continue;
        // scouts[0] stood in this bucket; the others move up a place.
        for (int k = 0; k < _DRAIN_SCOUTS; ++k) scouts[k] = scouts[k + 1];
        scouts[_DRAIN_SCOUTS] = _next_bucket_front(ht, &scouted);
        for (_ls_node_t* node = head->next; node;) {
            turn = (turn + 1) % _DRAIN_SCOUTS;
            if (_ls_node_t* scout = scouts[turn]) {
                __builtin_prefetch(scout->data);
                __builtin_prefetch(scout->extra);
                scouts[turn] = scout->next;
            }
            _ls_node_t* next = node->next;
            op(node->data, node->extra);
            lm_free(node);
            node = next;
        }
        head->prev = nullptr;
        head->next = nullptr;
        _ls_set_count(head, 0);
    }
    if (ht->count) _note_edit(ht);
    ht->count = 0;
}

// Bucket heads stay allocated, so refilling a cleared table reuses them.
void _ht_clear(_ht_node_t* ht) {
    if (!ht || !ht->array) return;
    for (unsigned i = ht->used_from; i < ht->used_to; ++i) _ls_clear(ht->array[i]);
    ht->count = 0;
    _index_drop_all(ht);
    _note_edit(ht);
}

void _ht_release_buckets(_ht_node_t* ht) {
    if (!ht || ht->count || !ht->array) return;
    for (unsigned i = ht->used_from; i < ht->used_to; ++i) _ls_destroy(ht->array[i]);
    lm_free(ht->array);
    ht->array = nullptr;
    ht->used_from = ht->array_size;
    ht->used_to = 0;
    _index_drop_all(ht);
}

void _ht_destroy(_ht_node_t* ht) {
    if (!ht) return;
    _note_edit(ht);
    if (ht->array) {
        if (ht->free_extra) _ht_foreach(ht, ht->free_extra);
        for (unsigned i = ht->used_from; i < ht->used_to; ++i) _ls_destroy(ht->array[i]);
        lm_free(ht->array);
    }
    _index_drop_all(ht);
    lm_free(ht);
}

// Bytes are taken as signed, so text beyond ASCII lowers the running value;
// the arithmetic wraps at 32 bits.
unsigned _ht_hash_string(_ht_node_t* ht, void* key) {
    if (ht->array_size == 1) return 0;
    uint32_t h = 0;
    for (const signed char* c = (const signed char*)key; *c; ++c) h = h * 5 + (uint32_t)(int32_t)*c;
    return h % ht->array_size;
}

unsigned _ht_hash_ref(_ht_node_t* ht, void* key) {
    if (ht->array_size == 1) return 0;
    return (unsigned)((uint64_t)(uintptr_t)key % ht->array_size);
}

unsigned _ht_hash_intptr(_ht_node_t* ht, void* key) { return _ht_hash_ref(ht, key); }

// Records are aligned, so the low bits of an address say little; the
// multiply spreads the rest over the whole word.
bool _ht_fine_hash_ref(void* key, uint32_t* out) {
    uint64_t bits = (uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull;
    *out = (uint32_t)(bits >> 32);
    return true;
}

// A name is mostly sought with the very text the table stores for it.
int _ht_cmp_string(void* stored, void* sought) {
    return stored == sought ? 0 : strcmp((const char*)stored, (const char*)sought);
}

// Only the sign of the wrapped difference orders the pointers; this is an
// equality test with a tie-break, not a total order.
int _ht_cmp_ref(void* stored, void* sought) {
    int64_t diff = (int64_t)((uint64_t)(uintptr_t)stored - (uint64_t)(uintptr_t)sought);
    if (diff < 0) return -1;
    return diff == 0 ? 0 : 1;
}

int _ht_cmp_intptr(void* stored, void* sought) {
    int64_t a = (int64_t)(intptr_t)stored;
    int64_t b = (int64_t)(intptr_t)sought;
    return a < b ? -1 : (a > b ? 1 : 0);
}
