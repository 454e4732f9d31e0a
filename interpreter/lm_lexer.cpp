// Loading: program text becomes the flat list of token objects that the
// statements and the evaluator walk. Declarations that cannot wait for the
// run (variables, arrays, labels, routines, imports) happen here.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lm_internal.h"

// Rows travel as unsigned short, where 65535 is the largest value. _advance_place refuses to step
// past it, so a row never wraps back to 0.
enum { _MAX_ROWS = 65535 };

// Null asks for a new context, while a used one is emptied and handed back at the same address.
// Either way it comes back with an empty import list and row 1, and with column and position 0.
_parsing_context_t* _reset_parsing_context(_parsing_context_t* context) {
    if (!context) {
        context = (_parsing_context_t*)lm_malloc(sizeof(_parsing_context_t));
        memset(context, 0, sizeof(_parsing_context_t));
    } else if (context->imported) {
        // The list owns copies of the imported names. They must go before the memset below, which
        // would wipe the only pointer to them.
        _ls_foreach(context->imported, _destroy_memory);
        _ls_destroy(context->imported);
    }
    memset(context, 0, sizeof(_parsing_context_t));
    context->imported = _ls_create();
    context->row = 1;
    return context;
}

// Clearing the pointer at the end makes a second call return at once.
void _destroy_parsing_context(lm_interpreter_t* s) {
    _parsing_context_t* context = s->parsing_context;
    if (!context) return;
    _ls_foreach(context->imported, _destroy_memory);
    _ls_destroy(context->imported);
    lm_free(context);
    s->parsing_context = nullptr;
}

static bool _is_blank(char c) { return c == ' ' || c == '\t'; }
static bool _is_line_end(unsigned char c) { return c == '\n' || c == '\r' || c == 0xFF; }
// Each of these is a symbol by itself and needs no blanks around it: A(1,2) is cut into A, (, 1,
// comma, 2 and ).
static bool _is_solo_separator(char c) { return c == '(' || c == ')' || c == ',' || c == ':' || c == ';'; }
// strchr also matches the terminating zero of its string, hence the extra test for a zero
// character.
static bool _is_operator_char(char c) { return strchr("()*+-/=^<>", c) != nullptr && c != '\0'; }

// The dot belongs to words so that 1.5 and a member path such as A.B each stay one symbol.
static bool _is_word_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '.' || c == '~';
}

// C0 and C1 could only start overlong forms, and F5 and above would lie beyond U+10FFFF. ASCII
// gives 0 as well, so callers deal with bytes below 0x80 before they treat 0 as invalid.
static int _utf8_width(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The width of the character at p, or 0 for a lead byte that is invalid or
// whose sequence is cut short by the end of the text.
static int _char_width(const unsigned char* p) {
    int width = _utf8_width(*p);
    // The bytes are checked in order, so the loop returns at the terminator and never reads past
    // it.
    for (int i = 1; i < width; ++i)
        if (p[i] == '\0') return 0;
    return width;
}

// The limit leaves one place free in the buffer for the terminator that _cut_symbol_ended_by
// writes at symbol[symbol_length].
static int _append_char_to_symbol(lm_interpreter_t* s, char c) {
    _parsing_context_t* context = s->parsing_context;
    if (context->symbol_length >= _MAX_SYMBOL_LENGTH) {
        _set_current_error(s, LM_SYMBOL_TOO_LONG, nullptr);
        return LM_FUNC_ERR;
    }
    if (c == '.') ++context->dot_count;
    context->symbol[context->symbol_length++] = c;
    return LM_FUNC_OK;
}

// The previous token decides what many symbols mean, such as a name after DEF, DIM or GOTO. It is
// null until the first token has been added.
static _object_t* _prev_object(lm_interpreter_t* s) { return s->parsing_context->last_object; }

static bool _prev_is_func(lm_interpreter_t* s, lm_func_t fn) { return _is_func(_prev_object(s), fn); }

// Besides adding the token to the program, this makes it the previous object for the next symbol.
// The returned list node is what a label definition needs as its jump target.
static _ls_node_t* _append_object(lm_interpreter_t* s, _object_t* obj, int pos, unsigned short row,
                                  unsigned short col) {
    obj->source_pos = pos;
    obj->source_row = row;
    obj->source_col = col;
    s->parsing_context->last_object = obj;
    return _ls_pushback(s->program, obj);
}

// What depends only on fn is worked out once here and kept in the token, beside a copy of the
// name.
static _object_t* _make_func_object(const char* name, lm_func_t fn) {
    _object_t* obj = _create_object();
    obj->type = _KIND_FUNC;
    obj->data.func = (_func_t*)lm_malloc(sizeof(_func_t));
    obj->data.func->name = lm_strdup(name);
    obj->data.func->pointer = fn;
    obj->data.func->precedence = _operator_precedence(fn);
    obj->data.func->infix = _is_operator(fn);
    obj->data.func->flow = _is_flow(fn);
    obj->data.func->ends_operand = fn == _core_close_bracket || _ends_expression(fn);
    obj->data.func->number_op = (uint8_t)_number_op_of(fn);
    return obj;
}

static int _error_here(lm_interpreter_t* s, lm_error_e err) {
    _set_current_error(s, err, s->source_file);
    return LM_FUNC_ERR;
}

// A definition met again while its own scope is open is entered through a
// reference scope, which has no table: names then belong to the scope it
// stands for.
static _running_context_t* _declaring_scope(lm_interpreter_t* s) {
    _running_context_t* scope = s->running_context;
    return scope->meta == _SCOPE_REF && scope->ref ? scope->ref : scope;
}

// The result is the object held by the scope's table. It must not go into the program itself;
// callers wrap it with _reference_to first.
static _object_t* _find_known(lm_interpreter_t* s, const char* name, bool current_only) {
    _ls_node_t* hit = current_only ? _ht_find(_declaring_scope(s)->var_dict, (void*)name)
                                   : _search_identifier_in_scope_chain(s, nullptr, name, 0, nullptr, nullptr);
    return hit ? (_object_t*)hit->data : nullptr;
}

// Callers pass the name that belongs to the stored variable, array, routine, class or label, not
// the lexer's temporary symbol. They first check that the name is free, since an existing entry
// would be replaced.
static void _store_in_scope(_running_context_t* scope, char* name, _object_t* owner) {
    _ht_set_or_insert(scope->var_dict, name, owner);
}

// A shallow copy: the token shares its data with the owner in the scope table, and is_ref tells
// the two apart.
static _object_t* _reference_to(_object_t* owner) {
    _object_t* obj = _create_object();
    obj->type = owner->type;
    obj->data = owner->data;
    obj->is_ref = 1;
    return obj;
}

// Arrays: DIM declares them; any other mention refers to a known one.
static int _cut_array(lm_interpreter_t* s, const char* sym, _object_t** out) {
    _object_t* known = _find_known(s, sym, false);
    bool after_dim = _prev_is_func(s, _core_dim);
    // The whole scope chain is searched and DIM makes no difference here, so a second DIM of a
    // visible array refers to the existing one.
    if (known && known->type == _KIND_ARRAY) {
        *out = _reference_to(known);
        return LM_FUNC_OK;
    }
    // IGNORE means that the symbol is not an array, and _classify_symbol goes on to its next test.
    if (!after_dim) return LM_FUNC_IGNORE;
    // Only the current scope counts. A variable of that name there is a duplicate, while one in an
    // outer scope is simply hidden by the new array.
    if (_ht_find(_declaring_scope(s)->var_dict, (void*)sym)) return _error_here(s, LM_DUPLICATE_ID);
    size_t length = strlen(sym);
    // The suffix picks the element type: A$ holds strings, A holds reals. A symbol has at least
    // one character, so length - 1 is a valid index.
    _data_e kind = sym[length - 1] == '$' ? _KIND_STRING : _KIND_REAL;
    _array_t* arr = _create_array(s, lm_strdup(sym), kind);
    _object_t* owner = _create_object();
    owner->type = _KIND_ARRAY;
    owner->data.array = arr;
    _store_in_scope(_declaring_scope(s), arr->name, owner);  // the scope's object takes the creator's hold
    *out = _reference_to(owner);
    return LM_FUNC_OK;
}

// Handles the name after DEF or CALL. Whichever comes first creates the routine, so a CALL may
// stand before its DEF. Only DEF counts a nesting level and enters the routine's scope, which
// _close_definition leaves again after ENDDEF.
static int _cut_routine(lm_interpreter_t* s, const char* sym, _object_t** out) {
    _parsing_context_t* context = s->parsing_context;
    bool is_def = _prev_is_func(s, _core_def);
    // A result of 0 means that the counter has wrapped round. The step is taken back before the
    // error is returned.
    if (is_def && ++context->routine_nesting == 0) {
        --context->routine_nesting;
        return _error_here(s, LM_INVALID_ROUTINE);
    }
    char* name = lm_strdup(sym);
    if (!_is_word_char((unsigned char)name[0])) name[0] = 27;  // such a routine can never be found by name
    _object_t* known = _find_known(s, name, false);
    // A DEF inside an open DEF raises the nesting to 2 and is refused here. A CALL inside a
    // routine leaves it at 1 and passes.
    if ((known && known->type == _KIND_VAR) || context->routine_nesting > 1) {
        lm_free(name);
        return _error_here(s, LM_INVALID_ROUTINE);
    }
    // The routine exists already, for instance from an earlier CALL. A DEF now enters the scope
    // made at that time, so both mentions share one routine.
    if (known && known->type == _KIND_ROUTINE) {
        lm_free(name);
        if (is_def) _push_scope_by_routine(s, known->data.routine->scope);
        *out = _reference_to(known);
        return LM_FUNC_OK;
    }
    _routine_t* routine = _create_routine(s, name, s->current_class);
    lm_free(name);
    _object_t* owner = _create_object();
    owner->type = _KIND_ROUTINE;
    owner->data.routine = routine;
    // A routine belongs to the open class or else to the root scope, never to the scope of the
    // mention. One first called inside another routine's body is therefore still visible
    // everywhere.
    _running_context_t* home = s->current_class ? s->current_class->scope : _get_root_scope(s->running_context);
    // The name may already stand for something other than a routine, such as a class. Storing
    // would replace that entry, so the new owner is destroyed instead.
    if (_ht_find(home->var_dict, routine->name)) {
        _destroy_object(owner, nullptr);
        return _error_here(s, LM_DUPLICATE_ROUTINE);
    }
    _store_in_scope(home, routine->name, owner);
    if (is_def) _push_scope_by_routine(s, routine->scope);
    *out = _reference_to(owner);
    return LM_FUNC_OK;
}

// A class is made when its name is read: its scope is pushed until ENDCLASS,
// so its fields and methods are declared in it.
static int _cut_class(lm_interpreter_t* s, const char* sym, _object_t** out) {
    _parsing_context_t* context = s->parsing_context;
    char* name = lm_strdup(sym);
    if (!_is_word_char((unsigned char)name[0])) name[0] = 24;  // such a class can never be found by name
    // Looked up under the name it is stored with, so no entry is replaced.
    _object_t* known = _find_known(s, name, false);
    int refused = LM_SUCCESS;
    // Classes do not nest: while one is open, any further CLASS counts as a duplicate.
    if (s->current_class || (known && known->type == _KIND_CLASS)) refused = LM_DUPLICATE_CLASS;
    else if (known || context->routine_nesting > 1) refused = LM_INVALID_CLASS;
    if (refused != LM_SUCCESS) {
        lm_free(name);
        return _error_here(s, (lm_error_e)refused);
    }
    _class_t* c = (_class_t*)lm_malloc(sizeof(_class_t));
    _init_class(s, c, name);
    lm_free(name);
    _object_t* owner = _create_object();
    owner->type = _KIND_CLASS;
    owner->data.instance = c;  // the scope's object takes the creator's hold
    // The class is stored before its scope is pushed, so its name lands in the surrounding scope
    // and not among its own members.
    _store_in_scope(_declaring_scope(s), c->name, owner);
    _push_scope_by_class(s, c->scope);
    s->current_class = c;
    context->class_state = 1;
    // Remembers how many routines were open outside the class. With a value of 1, an ENDDEF at
    // nesting 1 would close the routine around the class, so _close_definition refuses it.
    context->class_nesting = context->routine_nesting;
    *out = _reference_to(owner);
    return LM_FUNC_OK;
}

// A name is a label if one is already known, if it starts a line and is followed by a colon, or if
// it follows GOTO or GOSUB. Anything else is passed on with IGNORE and ends up as a variable.
static int _cut_label(lm_interpreter_t* s, const char* sym, bool ended_by_colon, _ls_node_t*** pending,
                      _object_t** out) {
    _object_t* known = _find_known(s, sym, false);
    if (known && known->type != _KIND_LABEL) return LM_FUNC_IGNORE;
    // A repeated definition also ends here. It sets no pending node, so the label keeps the
    // position of its first definition.
    if (known) {
        *out = _reference_to(known);
        return LM_FUNC_OK;
    }
    _object_t* prev = _prev_object(s);
    // A null previous object is the very start of the program, which counts as the start of a
    // line.
    bool definition = ended_by_colon && (!prev || prev->type == _KIND_EOL);
    bool target = _prev_is_func(s, _core_goto) || _prev_is_func(s, _core_gosub);
    if (!definition && !target) return LM_FUNC_IGNORE;
    _label_t* label = (_label_t*)lm_malloc(sizeof(_label_t));
    label->name = lm_strdup(sym);
    // A jump to a label that is not defined yet keeps this null node, and its label is not entered
    // in the scope table. The later definition makes a label of its own.
    label->node = nullptr;
    _object_t* obj = _create_object();
    obj->type = _KIND_LABEL;
    obj->data.label = label;
    // The program's list node does not exist until the token is appended, so the address of
    // label->node is handed back for _cut_symbol_ended_by to fill in.
    if (definition) {
        _object_t* owner = obj;
        _store_in_scope(_declaring_scope(s), label->name, owner);
        obj = _reference_to(owner);
        *pending = &label->node;
    }
    *out = obj;
    return LM_FUNC_OK;
}

// The last resort for a symbol: an unknown name becomes a new variable even without VAR. After
// VAR, or between the brackets of a DEF (parameter_state 2), only the current scope is searched,
// so a parameter X gets its own variable even if an outer X exists.
static int _cut_variable(lm_interpreter_t* s, const char* sym, _object_t** out) {
    _parsing_context_t* context = s->parsing_context;
    bool declare = _prev_is_func(s, _core_var);
    // A VAR of a name the current scope already holds names that variable
    // again, so the table never loses an entry.
    _object_t* known = _find_known(s, sym, declare || context->parameter_state == 2);
    if (!declare || (known && known->type == _KIND_VAR)) {
        if (known && (known->type == _KIND_VAR || known->type == _KIND_ROUTINE || known->type == _KIND_CLASS)) {
            *out = _reference_to(known);
            return LM_FUNC_OK;
        }
    }
    // ME can be used where a scope already holds it, but never declared.
    if (strcmp(sym, "ME") == 0) return _error_here(s, LM_INVALID_ID_USAGE);
    // Reached when the current scope uses the name for something that is not a variable, as with
    // VAR F where F is a routine there.
    if (_ht_find(_declaring_scope(s)->var_dict, (void*)sym)) return _error_here(s, LM_DUPLICATE_ID);
    _object_t* owner = nullptr;
    _var_t* var = _create_var(&owner, sym, 0);
    size_t length = strlen(sym);
    if (sym[length - 1] == '$') {
        var->data->type = _KIND_STRING;
        var->data->data.string = nullptr;
    } else {
        var->data->type = _KIND_INTEGER;
    }
    if (context->class_state || (!declare && strchr(sym, '.'))) var->path = 1;
    _store_in_scope(_declaring_scope(s), var->name, owner);
    *out = _reference_to(owner);
    return LM_FUNC_OK;
}

// Declared ahead because loading is recursive: classifying an IMPORT string loads another text,
// whose symbols are classified in turn.
static int _import_file(lm_interpreter_t* s, const char* name, int pos, unsigned short row, unsigned short col);

// The minimum of 2 keeps a single quote mark from serving as both the opening and the closing one.
static bool _is_string_literal(const char* sym, int length) {
    return length >= 2 && sym[0] == '"' && sym[length - 1] == '"';
}

static _object_t* _make_string_literal(const char* sym, int length) {
    _object_t* obj = _create_object();
    obj->type = _KIND_STRING;
    // Two quotes go and one terminator comes: a literal of AB has length 4, so 3 bytes are
    // allocated, 2 copied, and the zero goes to index 2.
    obj->data.string = (char*)lm_malloc((size_t)length - 1);
    memcpy(obj->data.string, sym + 1, (size_t)length - 2);
    obj->data.string[length - 2] = '\0';
    return obj;
}

// Tells negation from subtraction by what stands before the minus. In A=-B it follows an operator
// and negates; in A-B it follows a variable, and in (A)-B a closing bracket, so it subtracts.
static bool _neg_allowed_after(_object_t* prev) {
    if (!prev) return true;
    if (prev->type == _KIND_FUNC) return prev->data.func->pointer != _core_close_bracket;
    return prev->type == _KIND_SEPARATOR || prev->type == _KIND_EOL;
}

// Must run before obj is appended, since it needs the token in front of it. For DEF F(A, B) the
// state goes to 1 at DEF, to 2 at the bracket right after the routine name, and back to 0 at the
// closing bracket.
static void _track_parameters(lm_interpreter_t* s, _object_t* obj) {
    _parsing_context_t* context = s->parsing_context;
    _object_t* prev = _prev_object(s);
    lm_func_t fn = obj->data.func->pointer;
    if (fn == _core_def)
        context->parameter_state = 1;
    else if (fn == _core_open_bracket && context->parameter_state == 1 && prev && prev->type == _KIND_ROUTINE)
        context->parameter_state = 2;
    else if (fn == _core_close_bracket && context->parameter_state == 2 && !(prev && prev->type == _KIND_ROUTINE))
        context->parameter_state = 0;
}

// Works one symbol late: ENDDEF or ENDCLASS is already in the program, and the symbol after it
// brings the check here. That symbol is then looked up in the outer scope.
static int _close_definition(lm_interpreter_t* s) {
    _parsing_context_t* context = s->parsing_context;
    if (_prev_is_func(s, _core_enddef)) {
        // Refuses an ENDDEF with no open DEF, and one inside a class that would close a routine
        // begun outside it.
        if (!context->routine_nesting || (context->class_state && context->routine_nesting <= context->class_nesting))
            return _error_here(s, LM_INVALID_ROUTINE);
        --context->routine_nesting;
        _pop_scope(s, false);
    }
    if (_prev_is_func(s, _core_endclass)) {
        if (context->routine_nesting) return _error_here(s, LM_INVALID_ROUTINE);
        if (!context->class_state) return _error_here(s, LM_INVALID_CLASS);
        context->class_state = 0;
        s->current_class = nullptr;
        _pop_scope(s, false);
    }
    return LM_FUNC_OK;
}

// Decides what a finished symbol is; one object per symbol, except an import
// string and collapsed line ends, which leave none.
static int _classify_symbol(lm_interpreter_t* s, const char* sym, int length, bool ended_by_colon,
                            _ls_node_t*** pending_label, _object_t** out, int pos, unsigned short row,
                            unsigned short col) {
    char* end = nullptr;
    // Base 0 also accepts hexadecimal and octal: 0x1F is 31 and 010 is 8. Values up to 0xFFFFFFFF
    // are stored as a 32-bit pattern, so 0xFFFFFFFF becomes -1. Larger ones are not taken as
    // integers and become reals below.
    int64_t integer = lm_str_to_long(sym, &end, 0);
    if (end != sym && *end == '\0') {
        *out = _create_object();
        (*out)->type = _KIND_INTEGER;
        (*out)->data.integer = (int)(uint32_t)integer;
        return LM_FUNC_OK;
    }
    // For text that is no number, lm_str_to_double leaves end untouched. It then still equals sym
    // from the failed integer attempt, and the test below rejects the symbol.
    double real = lm_str_to_double(sym, &end);
    if (end && end != sym && *end == '\0') {
        *out = _create_object();
        (*out)->type = _KIND_REAL;
        (*out)->data.real = (float)real;
        return LM_FUNC_OK;
    }
    if (_is_string_literal(sym, length)) {
        // The name after IMPORT is loaded at this point. On success no token is left for the
        // string, because out stays null.
        if (_prev_is_func(s, _core_import)) {
            char* name = (char*)lm_malloc((size_t)length - 1);
            memcpy(name, sym + 1, (size_t)length - 2);
            name[length - 2] = '\0';
            int result = _import_file(s, name, pos, row, col);
            lm_free(name);
            return result;
        }
        *out = _make_string_literal(sym, length);
        return LM_FUNC_OK;
    }
    if (strcmp(sym, "NIL") == 0) {
        *out = _create_object();
        return LM_FUNC_OK;
    }
    // The comment swallows its own line end, so the REM token itself stands for it.
    if (strcmp(sym, "REM") == 0) {
        s->parsing_context->state = _PARSE_LINE_COMMENT;
        // With 0 here, a bracket after REM cannot open a block comment; only one directly after an
        // apostrophe can.
        s->parsing_context->comment_match = 0;
        *out = _create_object();
        (*out)->type = _KIND_EOL;
        return LM_FUNC_OK;
    }
    // Comes before every lookup by name, because it may leave a scope in which the symbol must no
    // longer be searched.
    if (int result = _close_definition(s)) return result;
    int result = _cut_array(s, sym, out);
    if (result != LM_FUNC_IGNORE) return result;
    // Keeps punctuation after CLASS, DEF or CALL from being taken as a name.
    bool one_char_separator = length == 1 && strchr("(\n:;,", sym[0]);
    if (_prev_is_func(s, _core_class) && !one_char_separator) return _cut_class(s, sym, out);
    // CALL of a member path names a method that only the run can find.
    bool member_call = _prev_is_func(s, _core_call) && strchr(sym, '.');
    if ((_prev_is_func(s, _core_def) || _prev_is_func(s, _core_call)) && !one_char_separator && !member_call)
        return _cut_routine(s, sym, out);
    // Tested ahead of the function lookup, so a minus in front of an operand becomes _core_neg and
    // not whatever "-" is found as there.
    if (strcmp(sym, "-") == 0 && _neg_allowed_after(_prev_object(s))) {
        *out = _make_func_object("-", _core_neg);
        return LM_FUNC_OK;
    }
    bool via_module = false;
    if (lm_func_t fn = _find_func(s, sym, &via_module)) {
        *out = _make_func_object(sym, fn);
        _track_parameters(s, *out);
        return LM_FUNC_OK;
    }
    if (length == 1 && (sym[0] == '\n' || sym[0] == ':' || sym[0] == ';' || sym[0] == ',')) {
        _object_t* prev = _prev_object(s);
        // Blank lines and the second half of a CR LF pair add no token: a run of line ends leaves
        // a single one.
        if (sym[0] == '\n' && prev && prev->type == _KIND_EOL) return LM_FUNC_OK;
        *out = _create_object();
        // A line end's data stays empty for what the run keeps there.
        if (sym[0] == '\n') {
            (*out)->type = _KIND_EOL;
        } else {
            (*out)->type = _KIND_SEPARATOR;
            (*out)->data.separator = sym[0];
        }
        return LM_FUNC_OK;
    }
    result = _cut_label(s, sym, ended_by_colon, pending_label, out);
    if (result != LM_FUNC_IGNORE) return result;
    return _cut_variable(s, sym, out);
}

// Turns the collected characters into a token. The place recorded is that of the character which
// ended the symbol, not of its first one. ender matters only as a colon, which can make the symbol
// a label definition.
static int _cut_symbol_ended_by(lm_interpreter_t* s, int pos, unsigned short row, unsigned short col, char ender) {
    _parsing_context_t* context = s->parsing_context;
    if (context->symbol_length == 0) return LM_FUNC_OK;
    context->symbol[context->symbol_length] = '\0';
    int length = context->symbol_length;
    // The context's buffer is released before classification, and the symbol lives on in a local
    // copy. An IMPORT classified below reads its text through the same context and would overwrite
    // it.
    context->symbol_length = 0;
    context->dot_count = 0;
    char sym[_SYMBOL_BUFFER_SIZE];
    memcpy(sym, context->symbol, (size_t)length + 1);
    _object_t* obj = nullptr;
    _ls_node_t** pending_label = nullptr;
    int result = LM_FUNC_ERR;
    if (s->last_error == LM_SUCCESS)
        result = _classify_symbol(s, sym, length, ender == ':', &pending_label, &obj, pos, row, col);
    // A failed symbol still leaves an empty object in the program, carrying the place of the
    // failure. Success without an object is normal for an import or a collapsed line end.
    if (result != LM_FUNC_OK && !obj) obj = _create_object();
    if (!obj) return result;
    _ls_node_t* node = _append_object(s, obj, pos, row, col);
    if (pending_label) *pending_label = node;
    return result;
}

static int _cut_symbol(lm_interpreter_t* s, int pos, unsigned short row, unsigned short col) {
    return _cut_symbol_ended_by(s, pos, row, col, '\0');
}

// First ends the pending symbol, telling it that c ended it, and then makes c a symbol of its own.
// For LOOP: this gives the label and then the colon.
static int _append_and_cut(lm_interpreter_t* s, char c, int pos, unsigned short row, unsigned short col) {
    if (int result = _cut_symbol_ended_by(s, pos, row, col, c)) return result;
    if (int result = _append_char_to_symbol(s, c)) return result;
    return _cut_symbol(s, pos, row, col);
}

static int _invalid_char(lm_interpreter_t* s) { return _error_here(s, LM_INVALID_CHAR); }

// Keeps 1E-5 together as one number. Everything before the E must be digits or dots and there must
// be at least one such character, so in E-5 or RATE-5 the minus is an operator.
static bool _is_exponent_sign(_parsing_context_t* context, char c) {
    int length = context->symbol_length;
    if (c != '-' || length < 2 || context->symbol[length - 1] != 'E') return false;
    for (int i = 0; i < length - 1; ++i) {
        char d = context->symbol[i];
        if (!((d >= '0' && d <= '9') || d == '.')) return false;
    }
    return true;
}

static int _parse_code_char(lm_interpreter_t* s, char c, int pos, unsigned short row, unsigned short col) {
    _parsing_context_t* context = s->parsing_context;
    // Only code is folded to upper case, so names and keywords ignore case while strings keep
    // theirs.
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    if (_is_blank(c)) return _cut_symbol(s, pos, row, col);
    if (_is_line_end((unsigned char)c)) return _append_and_cut(s, '\n', pos, row, col);
    if (_is_solo_separator(c)) return _append_and_cut(s, c, pos, row, col);
    // The quotes stay in the symbol, because they are what later marks it as a string literal.
    if (c == '"') {
        if (int result = _cut_symbol(s, pos, row, col)) return result;
        context->state = _PARSE_STRING;
        return _append_char_to_symbol(s, c);
    }
    if (c == '\'') {
        // The comment will swallow the real line end, so one is added now. comment_match set to 1
        // below lets a bracket that follows at once open a block comment.
        if (int result = _append_and_cut(s, '\n', pos, row, col)) return result;
        context->state = _PARSE_LINE_COMMENT;
        context->comment_match = 1;
        return LM_FUNC_OK;
    }
    // Operator characters are gathered until a word character comes, so <= is one symbol.
    if (context->operator_mode) {
        if (_is_word_char((unsigned char)c)) {
            context->operator_mode = 0;
            if (int result = _cut_symbol(s, pos, row, col)) return result;
            return _append_char_to_symbol(s, c);
        }
        if (!_is_operator_char(c)) return _invalid_char(s);
        // A minus always starts a new symbol: A*-B gives * and -, and the second can then be read
        // as a negation.
        if (c == '-')
            if (int result = _cut_symbol(s, pos, row, col)) return result;
        return _append_char_to_symbol(s, c);
    }
    if (_is_word_char((unsigned char)c)) return _append_char_to_symbol(s, c);
    if (!_is_operator_char(c)) return _invalid_char(s);
    // Must come before the switch to operator mode, which would cut the number at its E.
    if (_is_exponent_sign(context, c)) return _append_char_to_symbol(s, c);
    context->operator_mode = 1;
    if (int result = _cut_symbol(s, pos, row, col)) return result;
    return _append_char_to_symbol(s, c);
}

// Characters beyond ASCII count as parts of a word, so they end an operator run and may appear in
// names.
static int _parse_multibyte(lm_interpreter_t* s, const char* ch, int width, int pos, unsigned short row,
                            unsigned short col) {
    _parsing_context_t* context = s->parsing_context;
    if (context->operator_mode) {
        context->operator_mode = 0;
        if (int result = _cut_symbol(s, pos, row, col)) return result;
    }
    // Room for the whole character is checked first. None is ever added in part, and the results
    // in the loop below need no check.
    if (context->symbol_length + width > _MAX_SYMBOL_LENGTH) {
        _set_current_error(s, LM_SYMBOL_TOO_LONG, nullptr);
        return LM_FUNC_ERR;
    }
    for (int i = 0; i < width; ++i) _append_char_to_symbol(s, ch[i]);
    return LM_FUNC_OK;
}

static int _parse_string_char(lm_interpreter_t* s, const char* ch, int pos, unsigned short row, unsigned short col) {
    // A null ch is the end of the given text. An open string takes a line end there and stays
    // open, so a further load without a reset can continue it.
    if (!ch) return _append_char_to_symbol(s, '\n');
    if (int result = _append_char_to_symbol(s, *ch)) return result;
    if (*ch != '"') return LM_FUNC_OK;
    // The state goes back to code before the cut: if this string names an import, its text is
    // loaded during the cut and must start as code.
    s->parsing_context->state = _PARSE_CODE;
    return _cut_symbol(s, pos, row, col);
}

// comment_match remembers one character, the apostrophe just before. A block comment opens with '[
// and closes with ']; it may span lines and does not nest. A byte of 0xFF ends either kind.
static void _parse_comment_char(_parsing_context_t* context, unsigned char c) {
    if (c == 0xFF) {
        context->state = _PARSE_CODE;
    } else if (context->state == _PARSE_LINE_COMMENT) {
        if (context->comment_match == 1 && c == '[') {
            context->state = _PARSE_BLOCK_COMMENT;
            context->comment_match = 0;
            return;
        }
        context->comment_match = 0;
        if (c == '\n' || c == '\r') context->state = _PARSE_CODE;
    } else if (c == '\'') {
        context->comment_match = 1;
    } else if (context->comment_match == 1 && c == ']') {
        context->state = _PARSE_CODE;
        context->comment_match = 0;
    } else {
        context->comment_match = 0;
    }
}

// Routes one character by state. A null ch marks the end of the text and acts as a line end, which
// finishes the last symbol or line comment.
static int _parse_char(lm_interpreter_t* s, const char* ch, int width, int pos, unsigned short row,
                       unsigned short col) {
    _parsing_context_t* context = s->parsing_context;
    if (ch) context->last_char = (unsigned char)*ch;
    switch (context->state) {
    case _PARSE_STRING: return _parse_string_char(s, ch, pos, row, col);
    case _PARSE_LINE_COMMENT:
    case _PARSE_BLOCK_COMMENT:
        _parse_comment_char(context, ch ? (unsigned char)*ch : '\n');
        return LM_FUNC_OK;
    default: break;
    }
    if (!ch) return _parse_code_char(s, '\n', pos, row, col);
    // Reached in code only. Strings and comments take their bytes one by one without checking them
    // as UTF-8.
    if (width == 0) return _invalid_char(s);
    if (width > 1) return _parse_multibyte(s, ch, width, pos, row, col);
    return _parse_code_char(s, *ch, pos, row, col);
}

// The place is set before the report, and result is handed back so that callers can return it
// directly.
static int _load_failed(lm_interpreter_t* s, int result, int pos, unsigned short row, unsigned short col) {
    _set_error_pos(s, pos, row, col);
    _report_error(s, result);
    return result;
}

// Advances the row and column over one character; a CR LF or LF CR pair
// counts as one line end, its second byte as an ordinary character.
static bool _advance_place(_parsing_context_t* context, unsigned char c, unsigned char previous, bool* pair_open) {
    bool line_end = c == '\n' || c == '\r';
    // For CR LF CR LF starting in row 1, the first CR moves to row 2, its LF closes the pair, the
    // second CR moves to row 3 and its LF closes that pair. LF LF counts as two rows because the
    // bytes are equal.
    if (line_end && !(*pair_open && c != previous)) {
        if (context->row == _MAX_ROWS) return false;
        ++context->row;
        context->col = 0;
        *pair_open = true;
        return true;
    }
    ++context->col;
    *pair_open = false;
    return true;
}

// Without finish, the lexer state carries over to the next call, so a string or block comment may
// go on there. With it, the next text starts as plain code.
int _load_text(lm_interpreter_t* s, const char* text, bool finish) {
    _parsing_context_t* context = s->parsing_context;
    const unsigned char* p = (const unsigned char*)text;
    // Skips a byte order mark. Each comparison stops at a mismatch, so a shorter text is not read
    // past its terminator.
    if (p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    else if (p[0] == 0xFE && p[1] == 0xFF)
        p += 2;
    bool pair_open = false;
    unsigned char previous = 0;
    while (*p) {
        // Bytes outside ASCII are grouped only in code. In strings and comments each byte is a
        // step of its own, so position and column count bytes there.
        int width = (context->state == _PARSE_CODE && *p >= 0x80) ? _char_width(p) : 1;
        unsigned short row = context->row;
        unsigned short col = context->col;
        int pos = context->position;
        int result = _parse_char(s, (const char*)p, width, pos, row, col);
        if (result) return _load_failed(s, result, pos, row, col);
        if (!_advance_place(context, *p, previous, &pair_open)) {
            context->col = 1;
            _set_current_error(s, LM_PROGRAM_TOO_LONG, s->source_file);
            _report_error(s, LM_FUNC_ERR);
            return LM_FUNC_ERR;
        }
        previous = *p;
        ++context->position;
        p += width ? width : 1;
    }
    // The closing null character ends a last line that has no line end of its own.
    int result = _parse_char(s, nullptr, 1, context->position, context->row, context->col);
    if (result) return _load_failed(s, result, context->position, context->row, context->col);
    if (finish) {
        context->state = _PARSE_CODE;
        context->operator_mode = 0;
        context->comment_match = 0;
    }
    return LM_FUNC_OK;
}

// The list begins with a head node that holds no name, so the walk starts at next.
static bool _is_imported(lm_interpreter_t* s, const char* path) {
    for (_ls_node_t* node = s->parsing_context->imported->next; node; node = node->next)
        if (strcmp((const char*)node->data, path) == 0) return true;
    return false;
}

// There are three outcomes: null if the file cannot be opened, path itself if it was recorded
// before, or a new text the caller releases with lm_free. The second must not be freed, so a
// caller that records has to tell it apart.
char* _load_file(lm_interpreter_t* s, const char* path, const char* prefix, bool record) {
    if (record && _is_imported(s, path)) return (char*)path;
    FILE* file = fopen(path, "rb");
    if (!file) return nullptr;
    // Recorded before the text is read as code, so a file that imports itself, directly or through
    // another, is found as known and the recursion stops.
    if (record) _ls_pushback(s->parsing_context->imported, lm_strdup(path));
    size_t prefix_length = prefix ? strlen(prefix) : 0;
    size_t capacity = 4096, length = 0;
    char* contents = (char*)malloc(capacity);
    size_t got;
    while ((got = fread(contents + length, 1, capacity - length, file)) > 0) {
        length += got;
        // A full buffer is doubled at once. Otherwise the next fread would be asked for 0 bytes
        // and the loop would end early, for instance after exactly 4096 bytes.
        if (length == capacity) contents = (char*)realloc(contents, capacity *= 2);
    }
    fclose(file);
    // The mark has to go here, because a prefix would move it away from the start of the text, the
    // only place where _load_text looks for it.
    size_t skip = 0;
    const unsigned char* u = (const unsigned char*)contents;
    if (length >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        skip = 3;
    else if (length >= 2 && u[0] == 0xFE && u[1] == 0xFF)
        skip = 2;
    // With a prefix of 1, a file of 10 bytes and a mark of 3, this is 1 + 10 - 3 + 1 = 9 bytes,
    // the last one for the terminator.
    char* text = (char*)lm_malloc(prefix_length + length - skip + 1);
    if (prefix_length) memcpy(text, prefix, prefix_length);
    memcpy(text + prefix_length, contents + skip, length - skip);
    text[prefix_length + length - skip] = '\0';
    free(contents);
    return text;
}

// The place in the importing text, kept while another text is read.
typedef struct _saved_place_t {
    int position;
    unsigned short row;
    unsigned short col;
    const char* file;
} _saved_place_t;

// Markers enclose the tokens of an imported text. Each holds its own copy of the file name.
static void _append_marker(lm_interpreter_t* s, _data_e kind, const char* file) {
    _object_t* obj = _create_object();
    obj->type = kind;
    obj->data.import_info = (_import_info_t*)lm_malloc(sizeof(_import_info_t));
    obj->data.import_info->source_file = lm_strdup(file);
    _append_object(s, obj, 0, 0, 0);
}

static void _append_eol(lm_interpreter_t* s) {
    _object_t* obj = _create_object();
    obj->type = _KIND_EOL;
    _append_object(s, obj, 0, 0, 0);
}

// Saves the place and starts the new text at row 1, then adds a line end and the opening marker.
// new_file is kept as a bare pointer in source_file, so it must outlive the import.
static _saved_place_t _prev_import(lm_interpreter_t* s, const char* new_file) {
    _parsing_context_t* context = s->parsing_context;
    _saved_place_t saved = {context->position, context->row, context->col, s->source_file};
    context->position = 0;
    context->row = 1;
    context->col = 0;
    s->source_file = new_file;
    _append_eol(s);
    _append_marker(s, _KIND_IMPORT_BEGIN, new_file);
    return saved;
}

// Undoes _prev_import. The closing marker carries the name of the file gone back to, not of the
// one just read.
static void _post_import(lm_interpreter_t* s, const _saved_place_t& saved) {
    _parsing_context_t* context = s->parsing_context;
    context->position = saved.position;
    context->row = saved.row;
    context->col = saved.col;
    s->source_file = saved.file;
    _append_marker(s, _KIND_IMPORT_END, saved.file ? saved.file : "");
}

// Each module is listed once. A new name string passes to the list; one already listed is freed.
static void _use_module(lm_interpreter_t* s, const char* name) {
    char* module = _generate_func_name(s, name, false);
    for (_ls_node_t* node = s->using_modules->next; node; node = node->next) {
        if (strcmp((const char*)node->data, module) == 0) {
            lm_free(module);
            return;
        }
    }
    _ls_pushback(s->using_modules, module);
}

// Gives the copy owned by the import list. The name passed in is freed by _classify_symbol once
// the import returns, so source_file cannot point to it.
static const char* _recorded_name(lm_interpreter_t* s, const char* name) {
    for (_ls_node_t* node = s->parsing_context->imported->next; node; node = node->next)
        if (strcmp((const char*)node->data, name) == 0) return (const char*)node->data;
    return name;
}

static int _import_through_handler(lm_interpreter_t* s, const char* name, int pos, unsigned short row,
                                   unsigned short col) {
    _parsing_context_t* context = s->parsing_context;
    // Adds by hand the separator that a file's text gets as its ":" prefix.
    _object_t* colon = _create_object();
    colon->type = _KIND_SEPARATOR;
    colon->data.separator = ':';
    _append_object(s, colon, pos, row, col);
    char* recorded = lm_strdup(name);
    // Entered before the handler runs, so an import of the same name from inside it counts as
    // known.
    _ls_node_t* entry = _ls_pushback(context->imported, recorded);
    _saved_place_t saved = _prev_import(s, recorded);
    int result = s->import_handler(s, name);
    if (result) {
        _set_current_error(s, LM_OPEN_FILE_FAILED, recorded);
        _set_error_pos(s, pos, row, col);
        _report_error(s, LM_FUNC_ERR);
    }
    _post_import(s, saved);
    // After a failure the name is forgotten, so a later IMPORT can try again. This waits until
    // _post_import has moved source_file off the recorded string.
    if (result) lm_free(_ls_remove(context->imported, entry));
    return result ? LM_FUNC_ERR : LM_FUNC_OK;
}

// Loading the imported text happens inside the current load, so the symbol
// buffer and the last object are kept aside for the IMPORT line to go on.
static int _import_file(lm_interpreter_t* s, const char* name, int pos, unsigned short row, unsigned short col) {
    // A leading @ names a module to use, not a file to load.
    if (name[0] == '@') {
        _use_module(s, name + 1);
        return LM_FUNC_OK;
    }
    _parsing_context_t* context = s->parsing_context;
    // Has to be asked first, because _load_file records the name itself and afterwards even a new
    // file would look known.
    bool known = _is_imported(s, name);
    char* text = known || lm_import_allowed(s, name) ? _load_file(s, name, ":", true) : nullptr;
    if (known) return LM_FUNC_OK;
    _object_t* last = context->last_object;
    int result = LM_FUNC_OK;
    if (text) {
        _saved_place_t saved = _prev_import(s, _recorded_name(s, name));
        result = lm_load_string(s, text, true);
        _post_import(s, saved);
        lm_free(text);
    } else if (s->import_handler) {
        // The handler also gets its turn when lm_import_allowed refuses the file, not only when it
        // cannot be opened.
        result = _import_through_handler(s, name, pos, row, col);
    } else {
        _set_current_error(s, LM_OPEN_FILE_FAILED, s->source_file);
        _set_error_pos(s, pos, row, col);
        _report_error(s, LM_FUNC_ERR);
        result = LM_FUNC_ERR;
    }
    // The rest of the IMPORT line must see IMPORT as its previous token, not the closing marker of
    // the imported text.
    context->last_object = last;
    return result;
}

// Accepts 0 to 4294967295. Anything outside, such as -1 or 4294967296, gives 0 with end set back
// to text, just as if no number were there, so only end tells a real 0 from a refusal.
int64_t lm_str_to_long(const char* text, char** end, int base) {
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would spoil the test
    // below.
    errno = 0;
    long long value = strtoll(text, end, base);
    if (errno == ERANGE || value < 0 || value > 0xFFFFFFFFLL) {
        if (end) *end = (char*)text;
        return 0;
    }
    if (end && **end != '\0') return 0;
    return value;
}

// Raises ten by repeated squaring: exponent 5 is binary 101, so factor becomes 10 and then 10 *
// 10^4. Negative exponents divide, because powers of ten up to 10^22 are exact in a double while
// 0.1 is not.
static double _scale_by_ten(double mantissa, int exponent) {
    double factor = 1.0, base = 10.0;
    int n = exponent < 0 ? -exponent : exponent;
    while (n) {
        if (n & 1) factor *= base;
        base *= base;
        n >>= 1;
    }
    return exponent < 0 ? mantissa / factor : mantissa * factor;
}

// Reads the whole number as digits plus a power of ten: 12.5E1 gives mantissa 125 and exponent -1
// + 1 = 0, so 125. The decimal mark is a dot in any locale. Without digits it returns 0 and leaves
// end unset, so callers must give end a value beforehand.
double lm_str_to_double(const char* text, char** end) {
    const unsigned char* p = (const unsigned char*)text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    if (*p >= 0x80) return 0;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p >= 0x80) return 0;
    double mantissa = 0;
    int digits = 0, exponent = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) mantissa = mantissa * 10 + (*p - '0');
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p, ++digits, --exponent) mantissa = mantissa * 10 + (*p - '0');
    if (!digits) return 0;
    if (*p == 'E' || *p == 'e') {
        ++p;
        bool negative_exponent = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        // The exponent stops growing once it has six digits, so it cannot overflow an int, while
        // the remaining digits are still read past.
        int written = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (written < 100000) written = written * 10 + (*p - '0');
        exponent += negative_exponent ? -written : written;
    }
    if (end) *end = (char*)p;
    if (exponent > 1024 || exponent < -1021) return HUGE_VAL;
    double value = _scale_by_ten(mantissa, exponent);
    return negative ? -value : value;
}

// Counts and positions are 64-bit: a text may hold more than 2^31
// characters.
int64_t _uu_length(const char* text) {
    // Null, empty text, and text with an invalid or cut-off character all give 0.
    if (!text) return 0;
    int64_t count = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++count) {
        int width = *p < 0x80 ? 1 : _char_width(p);
        if (!width) return 0;
        p += width;
    }
    return count;
}

// begin and count are in characters, the result in bytes. It is -1 for bad arguments or a range
// that runs past the end, and 0 at an invalid character; out is written on success only. For ABC,
// begin 1 and count 2 give BC, while begin 2 and count 2 give -1.
int64_t _uu_substr(const char* text, int64_t begin, int64_t count, char** out) {
    if (!text || !out || begin < 0 || count < 1) return -1;
    const unsigned char* p = (const unsigned char*)text;
    const unsigned char* start = nullptr;
    int64_t end = begin + count;
    for (int64_t index = 0; index < end; ++index) {
        if (index == begin) start = p;
        if (*p == '\0') return -1;
        int width = *p < 0x80 ? 1 : _char_width(p);
        if (width == 0) return 0;
        p += width;
    }
    if (!start) start = p;
    size_t length = (size_t)(p - start);
    *out = (char*)lm_malloc(length + 1);
    memcpy(*out, start, length);
    (*out)[length] = '\0';
    return (int64_t)length;
}

// A part longer than the answer can say is refused: the caller could not
// tell its length.
int lm_uu_substr(const char* text, int begin, int count, char** out) {
    if (!out) return -1;
    char* part = nullptr;
    int64_t length = _uu_substr(text, begin, count, &part);
    if (length > INT32_MAX) {
        lm_free(part);
        return -1;
    }
    // part stays null on failure, so the caller's pointer keeps its old value. On success the
    // caller owns the new string.
    if (part) *out = part;
    return (int)length;
}
