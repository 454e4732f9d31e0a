#pragma once
// The two containers that hold everything the core owns: a doubly linked list
// with a head node, and a chained hash table whose buckets are such lists.
// Both carry untyped pointers; hashing, comparing and releasing are passed
// in. Every node, head, bucket array and table comes from lm_malloc, so it
// counts in lmm_allocated_bytes().
#include <atomic>
#include <cstdint>

#include "lm_inline.h"

// A list is its head node. In the head, data is the node count (an unsigned
// integer), prev the last node and next the first, both null when empty.
// In every other node, prev of the first node is the head and next of the
// last is null. extra is the key in a table bucket and null in plain lists.
typedef struct _ls_node_t {
    void* data;
    struct _ls_node_t* prev;
    struct _ls_node_t* next;
    void* extra;
} _ls_node_t;

// Called with a node's data and extra; -1 asks the caller to drop the node.
typedef int (*_ls_operation)(void* data, void* extra);
// Called with a node and the thing sought; 0 accepts the node.
typedef int (*_ls_compare)(void* node, void* info);

struct _ht_node_t;
typedef unsigned (*_ht_hash)(struct _ht_node_t* ht, void* key);
// Three-way comparison of a stored key with a key sought; 0 means equal.
typedef int (*_ht_compare)(void* stored, void* sought);
// A full 32-bit hash for keys whose equality the table's comparison decides
// alone, so equal keys always hash alike; false for any other key.
typedef bool (*_ht_fine_hash)(void* key, uint32_t* out);

// One slot of a table's index, a word: the entry's address, which on the
// machines the player runs on is word-aligned and below 2^48, with the low 19
// bits of its key's fine hash in the bits the address leaves free. They let
// a probe pass most slots without reading their entries, and place a slot in
// a larger index without hashing its key again. Zero is an empty slot.
typedef uint64_t _ht_slot_t;

// An entry is a bucket node whose extra is the key and data the value. The
// bucket array stays null until the first insertion; within a bucket the
// entries keep their insertion order.
typedef struct _ht_node_t {
    _ls_operation free_extra;
    _ht_compare compare;
    _ht_hash hash;
    uint32_t array_size;
    uint32_t count;
    _ls_node_t** array;
    // Buckets outside [used_from, used_to) have no head yet, so walks over
    // the whole table skip them; small tables touch a few buckets only.
    uint32_t used_from;
    uint32_t used_to;
    // A large table with a fine hash also finds entries through an open
    // addressing index of every entry whose key has a fine hash; the buckets
    // still hold the entries and their order. Without an index, or for other
    // keys, lookups walk the bucket. A table whose entry lies at an address
    // no slot can hold loses its fine hash, and with it the index, for good.
    _ht_fine_hash fine_hash;
    _ht_slot_t* index;
    uint32_t index_capacity;
    uint32_t index_used;
} _ht_node_t;

// A growable stack of pointers for scratch work that nests: a user records
// the count on entry and truncates back to it on exit, so nested users share
// one block that only ever grows to the deepest use. Items are reached by
// index, since growing moves the block.
typedef struct _ptr_stack_t {
    void** items;
    unsigned count;
    unsigned capacity;
} _ptr_stack_t;

// Counts every change that can alter what a name means: each edit of a
// string-keyed table (scopes hold their names in such tables) and each change
// of scope chain or running routine the interpreter reports. A name looked up
// while the count stands still finds what it found before. The count never
// goes back, even across threads, so a remembered value is never met again.
extern std::atomic<uint64_t> _name_generation;
_LM_INLINE inline uint64_t _name_generation_now() { return _name_generation.load(std::memory_order_relaxed); }
inline void _names_changed() { _name_generation.fetch_add(1, std::memory_order_relaxed); }

// Lists. The elements belong to whoever put them there: no list function
// frees a node's data or extra except through an operation it is given.
_ls_node_t* _ls_create_node(void* data);
_ls_node_t* _ls_create(void);
unsigned _ls_count(_ls_node_t* head);
bool _ls_empty(_ls_node_t* head);
_ls_node_t* _ls_front(_ls_node_t* head);
_ls_node_t* _ls_back(_ls_node_t* head);
_ls_node_t* _ls_at(_ls_node_t* head, unsigned index);
_ls_node_t* _ls_pushback(_ls_node_t* head, void* data);
_ls_node_t* _ls_insert_before(_ls_node_t* head, _ls_node_t* node, void* data);
void _ls_unlink(_ls_node_t* head, _ls_node_t* node);
void* _ls_remove(_ls_node_t* head, _ls_node_t* node);
void* _ls_popback(_ls_node_t* head);
_ls_node_t* _ls_find(_ls_node_t* head, void* info, _ls_compare cmp);
int _ls_try_remove(_ls_node_t* head, void* info, _ls_compare cmp, _ls_operation op);
unsigned _ls_foreach(_ls_node_t* head, _ls_operation op);
void _ls_clear(_ls_node_t* head);
void _ls_destroy(_ls_node_t* head);

int _ls_cmp_extra(void* node, void* info);
int _ls_cmp_extra_string(void* node, void* info);

// Doubles the block; false when that fails, leaving the stack as it was.
bool _ps_grow(_ptr_stack_t* stack);
// The evaluator and every call push and pop here, so these stay inline.
_LM_INLINE inline bool _ps_push(_ptr_stack_t* stack, void* item) {
    if (stack->count == stack->capacity && !_ps_grow(stack)) return false;
    stack->items[stack->count++] = item;
    return true;
}
// Null when the stack holds no more than floor items.
inline void* _ps_pop_above(_ptr_stack_t* stack, unsigned floor) {
    return stack->count > floor ? stack->items[--stack->count] : nullptr;
}
inline void* _ps_top_above(_ptr_stack_t* stack, unsigned floor) {
    return stack->count > floor ? stack->items[stack->count - 1] : nullptr;
}
void _ps_destroy(_ptr_stack_t* stack);

// Generic node operations.
int _ls_free_extra(void* data, void* extra);
int _destroy_memory(void* data, void* extra);
int _do_nothing_on_object(void* data, void* extra);

// Hash tables.
_ht_node_t* _ht_create(unsigned size, _ht_compare cmp, _ht_hash hash, _ls_operation free_extra);
unsigned _ht_count(_ht_node_t* ht);
_ls_node_t* _ht_find(_ht_node_t* ht, void* key);
// A key's fine hash when the table has an index to seek it in; false when
// a look-up walks its bucket.
bool _ht_indexed_hash(_ht_node_t* ht, void* key, uint32_t* fine);
// _ht_find with what _ht_indexed_hash gave: the fine hash, or null when it
// answered false.
_ls_node_t* _ht_find_hashed(_ht_node_t* ht, void* key, const uint32_t* fine);
int _ht_set_or_insert(_ht_node_t* ht, void* key, void* value);
int _ht_insert(_ht_node_t* ht, void* key, void* value);
// Inserts into the bucket of an index the caller has hashed already; fine
// is the key's fine hash when the caller has it, else null.
int _ht_insert_at(_ht_node_t* ht, unsigned index, void* key, void* value, const uint32_t* fine);
int _ht_remove(_ht_node_t* ht, void* key, _ls_compare cmp);
// Takes an entry out of its bucket without freeing it or its contents.
void _ht_unlink(_ht_node_t* ht, _ls_node_t* bucket, _ls_node_t* entry);
void _ht_set_fine_hash(_ht_node_t* ht, _ht_fine_hash fine_hash);
unsigned _ht_foreach(_ht_node_t* ht, _ls_operation op);
// _ht_foreach for an op that releases every entry it is given and changes
// no table meanwhile: the table is left empty, its entries gone in the same
// order.
void _ht_drain(_ht_node_t* ht, _ls_operation op);
void _ht_clear(_ht_node_t* ht);
// An empty table gives back its bucket array and bucket heads, which a
// cleared table keeps; the next insertion makes them again.
void _ht_release_buckets(_ht_node_t* ht);
void _ht_destroy(_ht_node_t* ht);

unsigned _ht_hash_string(_ht_node_t* ht, void* key);
unsigned _ht_hash_ref(_ht_node_t* ht, void* key);
unsigned _ht_hash_intptr(_ht_node_t* ht, void* key);
// The fine hash of a table keyed by record addresses, whose comparison is
// identity.
bool _ht_fine_hash_ref(void* key, uint32_t* out);
int _ht_cmp_string(void* stored, void* sought);
int _ht_cmp_ref(void* stored, void* sought);
int _ht_cmp_intptr(void* stored, void* sought);
