// PRINT and INPUT, the two functions that talk to the outside world. Neither
// touches a stream itself: output goes through the interpreter's printer and
// input through its inputer, with printf and lm_gets standing in for hosts
// that installed none.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lm_internal.h"

enum { _INPUT_BUFFER_SIZE = 256, _FORMAT_BUFFER_SIZE = 32 };

static lm_print_func_t _printer_of(lm_interpreter_t* s) { return s->printer ? s->printer : printf; }

static lm_input_func_t _inputer_of(lm_interpreter_t* s) { return s->inputer ? s->inputer : lm_gets; }

// A referenced value formats itself: the callback answers the length it
// wants, so a text that misses the stack buffer gets one heap buffer with
// room for its terminating zero, and a second miss prints what fits.
static void _print_usertype_ref(lm_interpreter_t* s, lm_print_func_t print, _usertype_ref_t* ref) {
    if (!ref->fmt) {
        print("USERTYPE_REF");
        return;
    }
    char local[_FORMAT_BUFFER_SIZE];
    char* text = local;
    unsigned size = sizeof local;
    local[0] = '\0';
    int wanted = ref->fmt(s, ref->usertype, text, size);
    if (wanted >= 0 && (unsigned)wanted >= size) {
        char* heap = (char*)lm_malloc((size_t)(unsigned)wanted + 1);
        if (heap) {
            text = heap;
            size = (unsigned)wanted + 1;
            text[0] = '\0';
            ref->fmt(s, ref->usertype, text, size);
        }
    }
    text[size - 1] = '\0';
    print("%s", text);
    if (text != local) lm_free(text);
}

static void _print_value(lm_interpreter_t* s, _object_t* val) {
    lm_print_func_t print = _printer_of(s);
    switch (val->type) {
    case _KIND_NIL: print("NIL"); break;
    case _KIND_INTEGER: print("%d", val->data.integer); break;
    case _KIND_REAL: print("%g", (double)val->data.real); break;
    case _KIND_STRING: print("%s", _string_text(val->data.string)); break;
    case _KIND_TYPE: print(lm_get_type_string(val->data.type)); break;
    case _KIND_USERTYPE_REF: _print_usertype_ref(s, print, val->data.usertype_ref); break;
    default: print(lm_get_type_string(_internal_type_to_public_type(val->type))); break;
    }
}

static bool _starts_value(_object_t* obj) {
    switch (obj->type) {
    case _KIND_NIL:
    case _KIND_INTEGER:
    case _KIND_REAL:
    case _KIND_STRING:
    case _KIND_TYPE:
    case _KIND_FUNC:
    case _KIND_ARRAY:
    case _KIND_CLASS:
    case _KIND_ROUTINE:
    case _KIND_VAR: return true;
    default: return false;
    }
}

// Every item, a member path included, is the whole expression it starts, so
// PRINT p.x + 1 prints the sum. The value object is the caller's and is
// released here with whatever it holds, except a borrowed iterator, which
// stays with the variable that owns it.
// An instance prints as its TO_STRING method answers, "CLASS" without one.
static int _print_instance(lm_interpreter_t* s, _class_t* c, _object_t* at) {
    char* text = nullptr;
    int result = _class_to_string(s, c, at, &text);
    if (result != LM_FUNC_OK) return result;
    _printer_of(s)("%s", text ? text : "CLASS");
    lm_free(text);
    return LM_FUNC_OK;
}

static int _print_item(lm_interpreter_t* s, _ls_node_t** ast) {
    _object_t* at = _node_object(*ast);
    _object_t* val = _create_object();
    int result = _calc_expression(s, ast, &val);
    if (result == LM_FUNC_OK && val->type == _KIND_CLASS)
        result = _print_instance(s, val->data.instance, at);
    else if (result == LM_FUNC_OK)
        _print_value(s, val);
    if ((val->type == _KIND_LIST_ITERATOR || val->type == _KIND_DICT_ITERATOR) && val->is_ref) val->type = _KIND_NIL;
    _destroy_object(val, nullptr);
    return result;
}

static bool _is_func_in(_object_t* obj, const lm_func_t* fns, int count) {
    for (int i = 0; i < count; ++i) {
        if (_is_func(obj, fns[i])) return true;
    }
    return false;
}

// What may follow a ',' or ';' and still end the statement.
static bool _ends_after_separator(_object_t* obj) {
    static const lm_func_t enders[] = {_core_close_bracket, _core_elseif, _core_then, _core_else,
                                       _core_endif,         _core_to,     _core_step};
    return !obj || _is_separator(obj, ':') || _is_eol(obj) || _is_func_in(obj, enders, 7);
}

// What may follow an item and end the statement, so PRINT fits a one-line IF.
static bool _ends_after_item(_object_t* obj) {
    static const lm_func_t enders[] = {_core_elseif, _core_else, _core_endif};
    return !obj || _is_separator(obj, ':') || _is_eol(obj) || _is_func_in(obj, enders, 3);
}

// A fault met while another is pending is not recorded and ends PRINT
// without a code; either way the statement failed and its line is ended.
static int _print_failed(lm_interpreter_t* s, lm_error_e err, _object_t* at, bool* failed) {
    *failed = true;
    if (s->last_error != LM_SUCCESS) return LM_FUNC_OK;
    return _handle_error_on_obj(s, err, s->source_file, at, LM_FUNC_ERR);
}

static int _print_items(lm_interpreter_t* s, _ls_node_t** ast, bool* failed) {
    _object_t* print_token = _node_object(*ast);
    _ls_node_t* node = *ast ? (*ast)->next : nullptr;
    if (!node) return _print_failed(s, LM_SYNTAX_ERROR, print_token, failed);
    for (;;) {
        _object_t* obj = _node_object(node);
        if (obj && _starts_value(obj)) {
            *ast = node;
            int result = _print_item(s, ast);
            if (result != LM_FUNC_OK) {
                *failed = true;
                return result;
            }
            node = *ast;
            obj = _node_object(node);
            if (!obj) return LM_FUNC_OK;
        } else if (!obj || obj->type != _KIND_SEPARATOR) {
            *ast = node;
            return _print_failed(s, LM_NOT_SUPPORTED, obj, failed);
        }
        *ast = node;
        if (_is_separator(obj, ';')) _printer_of(s)("\n");
        if (_is_separator(obj, ',') || _is_separator(obj, ';')) {
            node = node->next;
            *ast = node;
            if (_ends_after_separator(_node_object(node))) return LM_FUNC_OK;
            continue;
        }
        if (_ends_after_item(obj)) return LM_FUNC_OK;
        return _print_failed(s, LM_COMMA_OR_SEMICOLON_EXPECTED, obj, failed);
    }
}

// Leaves the cursor on the token that ended the statement; only ';' breaks
// the line, except that a failing PRINT ends its line before returning.
int _std_print(lm_interpreter_t* s, void** l) {
    if (!s || !l) return LM_FUNC_ERR;
    _running_context_t* scope = s->running_context;
    ++scope->arg_nesting;
    bool failed = false;
    int result = _print_items(s, (_ls_node_t**)l, &failed);
    if (failed) _printer_of(s)("\n");
    --scope->arg_nesting;
    return result;
}

static void _read_line(lm_interpreter_t* s, const char* prompt, char* line) {
    line[0] = '\0';
    int n = _inputer_of(s)(prompt, line, _INPUT_BUFFER_SIZE);
    if (n >= 0 && n < _INPUT_BUFFER_SIZE) line[n] = '\0';
    line[_INPUT_BUFFER_SIZE - 1] = '\0';
}

// The variable's current value decides how the line is stored; its value
// object is changed in place.
static int _store_line(lm_interpreter_t* s, _object_t* var_token, const char* prompt) {
    _object_t* value = var_token->data.variable->data;
    char line[_INPUT_BUFFER_SIZE];
    if (value && (value->type == _KIND_INTEGER || value->type == _KIND_REAL)) {
        _read_line(s, prompt, line);
        char* end = nullptr;
        int64_t n = lm_str_to_long(line, &end, 0);
        if (end && *end == '\0') {
            value->type = _KIND_INTEGER;
            value->data.integer = (int)(uint32_t)(uint64_t)n;
            return LM_FUNC_OK;
        }
        double d = lm_str_to_double(line, &end);
        value->type = _KIND_REAL;
        value->data.real = (float)d;
        if (end && *end == '\0') return LM_FUNC_OK;
        return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, var_token, LM_FUNC_ERR);
    }
    if (value && value->type == _KIND_STRING) {
        if (!value->is_ref) lm_free(value->data.string);
        value->data.string = nullptr;
        _read_line(s, prompt, line);
        value->data.string = lm_strdup(line);
        value->is_ref = 0;
        return LM_FUNC_OK;
    }
    return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, var_token, LM_FUNC_ERR);
}

// INPUT [prompt,] variable. On success the cursor is past the variable; on a
// fault it stays on the offending token.
static int _input_items(lm_interpreter_t* s, _ls_node_t** ast) {
    _object_t* obj = _node_object(*ast);
    if (!obj || obj->type == _KIND_EOL) {
        char line[_INPUT_BUFFER_SIZE];
        _read_line(s, nullptr, line);
        return LM_FUNC_OK;
    }
    const char* prompt = nullptr;
    if (obj->type == _KIND_STRING) {
        prompt = _string_text(obj->data.string);
        _printer_of(s)("%s", prompt);
        _ls_node_t* comma = (*ast)->next;
        if (!comma || !_is_separator(_node_object(comma), ',')) {
            if (comma) *ast = comma;
            return _handle_error_on_obj(s, LM_COMMA_EXPECTED, s->source_file, comma ? _node_object(comma) : obj,
                                        LM_FUNC_ERR);
        }
        *ast = comma->next;
        obj = _node_object(*ast);
    }
    if (!obj || obj->type != _KIND_VAR)
        return _handle_error_on_obj(s, LM_VAR_EXPECTED, s->source_file, obj, LM_FUNC_ERR);
    int result = _store_line(s, obj, prompt);
    if (result == LM_FUNC_OK) *ast = (*ast)->next;
    return result;
}

int _std_input(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_func_begin(s, l);
    if (result != LM_FUNC_OK) return result;
    result = _input_items(s, (_ls_node_t**)l);
    int closed = lm_attempt_func_end(s, l);
    return result != LM_FUNC_OK ? result : closed;
}

int lm_gets(const char* prompt, char* buf, int n) {
    (void)prompt;
    if (!buf || n <= 0) return 0;
    if (!fgets(buf, n, stdin)) {
        fprintf(stderr, "Error reading.\n");
        exit(1);
    }
    size_t length = strlen(buf);
    if (length && buf[length - 1] == '\n') buf[--length] = '\0';
    return (int)length;
}
