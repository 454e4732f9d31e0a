// The arithmetic and comparisons of the dialect over plain numbers, shared by
// the operator handlers and the evaluator's own way through numeric
// expressions so that both give the same result bit for bit.
#pragma once

#include <cmath>
#include <cstdint>

#include "lm_internal.h"

typedef enum _arith_e { _ARITH_ADD, _ARITH_SUB, _ARITH_MUL, _ARITH_DIV } _arith_e;

typedef enum _cmp_e { _CMP_EQ, _CMP_NE, _CMP_LT, _CMP_GT, _CMP_LE, _CMP_GE } _cmp_e;

// The functions below fill an object or a _number_t alike.
template <typename R> inline void _set_int(R* r, int i) {
    r->type = _KIND_INTEGER;
    r->data.integer = i;
}

template <typename R> inline void _set_real(R* r, float f) {
    r->type = _KIND_REAL;
    r->data.real = f;
}

// A whole real within the 32-bit range is an integer.
template <typename R> inline void _set_normalised(R* r, float f) {
    int i = _real_to_int(f);
    if (!std::isnan(f) && _int_to_real(i) == f)
        _set_int(r, i);
    else
        _set_real(r, f);
}

inline int _wrap_to_int(int64_t v) { return (int)(uint32_t)(uint64_t)v; }

inline float _apply_real(_arith_e op, float a, float b) {
    switch (op) {
    case _ARITH_ADD: return a + b;
    case _ARITH_SUB: return a - b;
    case _ARITH_MUL: return a * b;
    case _ARITH_DIV: break;
    }
    return a / b;
}

// Two integers give the exact integer only when its 32-bit real form matches
// the computation done on the operands' 32-bit real forms; otherwise the real
// result stands, normalised. The divisor is not zero here.
template <typename R> inline void _integer_arithmetic(R* result, _arith_e op, int64_t a, int64_t b) {
    float real = _apply_real(op, _int_to_real((int)a), _int_to_real((int)b));
    int64_t exact = 0;
    switch (op) {
    case _ARITH_ADD: exact = a + b; break;
    case _ARITH_SUB: exact = a - b; break;
    case _ARITH_MUL: exact = a * b; break;
    case _ARITH_DIV: exact = a / b; break;
    }
    int wrapped = _wrap_to_int(exact);
    if (_int_to_real(wrapped) == real)
        _set_int(result, wrapped);
    else
        _set_normalised(result, real);
}

template <typename T> inline int _holds(_cmp_e op, T a, T b) {
    switch (op) {
    case _CMP_EQ: return a == b;
    case _CMP_NE: return a != b;
    case _CMP_LT: return a < b;
    case _CMP_GT: return a > b;
    case _CMP_LE: return a <= b;
    case _CMP_GE: break;
    }
    return a >= b;
}

// Two integers, the common case, under the operators that fail on them only
// for a zero divisor.
template <typename R> inline bool _integer_operation(_number_op_e op, int a, int b, R* result) {
    switch (op) {
    case _NUMBER_OP_ADD: _integer_arithmetic(result, _ARITH_ADD, a, b); return true;
    case _NUMBER_OP_SUB: _integer_arithmetic(result, _ARITH_SUB, a, b); return true;
    case _NUMBER_OP_MUL: _integer_arithmetic(result, _ARITH_MUL, a, b); return true;
    case _NUMBER_OP_DIV:
        if (b == 0) return false;
        _integer_arithmetic(result, _ARITH_DIV, a, b);
        return true;
    case _NUMBER_OP_MOD:
        if (b == 0) return false;
        _set_int(result, _wrap_to_int((int64_t)a % b));
        return true;
    case _NUMBER_OP_NE: _set_int(result, a != b); return true;
    case _NUMBER_OP_EQ: _set_int(result, _holds(_CMP_EQ, _int_to_real(a), _int_to_real(b))); return true;
    case _NUMBER_OP_LT: _set_int(result, _holds(_CMP_LT, _int_to_real(a), _int_to_real(b))); return true;
    case _NUMBER_OP_GT: _set_int(result, _holds(_CMP_GT, _int_to_real(a), _int_to_real(b))); return true;
    case _NUMBER_OP_LE: _set_int(result, _holds(_CMP_LE, _int_to_real(a), _int_to_real(b))); return true;
    case _NUMBER_OP_GE: _set_int(result, _holds(_CMP_GE, _int_to_real(a), _int_to_real(b))); return true;
    default: return false;
    }
}

// Two numbers that are not both integers, by their real views, under the
// operators that need nothing more of them; false for the others and for a
// zero divisor.
template <typename R> inline bool _real_operation(_number_op_e op, float a, float b, R* result) {
    switch (op) {
    case _NUMBER_OP_ADD: _set_normalised(result, _apply_real(_ARITH_ADD, a, b)); return true;
    case _NUMBER_OP_SUB: _set_normalised(result, _apply_real(_ARITH_SUB, a, b)); return true;
    case _NUMBER_OP_MUL: _set_normalised(result, _apply_real(_ARITH_MUL, a, b)); return true;
    case _NUMBER_OP_DIV:
        if (b == 0.0f) return false;
        _set_normalised(result, _apply_real(_ARITH_DIV, a, b));
        return true;
    case _NUMBER_OP_EQ: _set_int(result, _holds(_CMP_EQ, a, b)); return true;
    case _NUMBER_OP_NE: _set_int(result, _holds(_CMP_NE, a, b)); return true;
    case _NUMBER_OP_LT: _set_int(result, _holds(_CMP_LT, a, b)); return true;
    case _NUMBER_OP_GT: _set_int(result, _holds(_CMP_GT, a, b)); return true;
    case _NUMBER_OP_LE: _set_int(result, _holds(_CMP_LE, a, b)); return true;
    case _NUMBER_OP_GE: _set_int(result, _holds(_CMP_GE, a, b)); return true;
    default: return false;
    }
}

// The integers a 32-bit real holds exactly. Between two of them addition,
// subtraction, multiplication and a division without remainder give, when
// the exact result is one of them too, what the real forms give, and the
// comparisons what the integers' own give: no real forms to compare.
enum { _EXACT_INTEGER_LIMIT = 1 << 24 };

inline bool _is_exact_integer(int64_t v) {
    return (uint64_t)(v + _EXACT_INTEGER_LIMIT) <= 2 * (uint64_t)_EXACT_INTEGER_LIMIT;
}

// The operators whose integer form gives an integer, most of the time.
inline bool _has_integer_result(_number_op_e op) {
    return op != _NUMBER_OP_NONE && op != _NUMBER_OP_POW && op != _NUMBER_OP_AND && op != _NUMBER_OP_OR;
}

// One of those operators over two exact integers when it gives an exact
// integer, as _integer_operation gives it; false for anything else. Only an
// integer form, whose every operator is one of those (_is_integer_code), and
// a binary plan of two variables under one of those ask, so the switch needs
// no test for the others. Inline, so that a form of several operators loops
// over them without a call for each.
_LM_INLINE inline bool _exact_integer_result(_number_op_e op, int64_t a, int64_t b, int* result) {
    const int64_t elsewhere = (int64_t)_EXACT_INTEGER_LIMIT + 1;
    int64_t r;
    switch (op) {
    case _NUMBER_OP_ADD: r = a + b; break;
    case _NUMBER_OP_SUB: r = a - b; break;
    case _NUMBER_OP_MUL: r = a * b; break;
    case _NUMBER_OP_DIV: r = b != 0 && a % b == 0 ? a / b : elsewhere; break;
    case _NUMBER_OP_MOD: r = b != 0 ? a % b : elsewhere; break;
    case _NUMBER_OP_EQ: r = a == b; break;
    case _NUMBER_OP_NE: r = a != b; break;
    case _NUMBER_OP_LT: r = a < b; break;
    case _NUMBER_OP_GT: r = a > b; break;
    case _NUMBER_OP_LE: r = a <= b; break;
    case _NUMBER_OP_GE: r = a >= b; break;
    default: __builtin_unreachable();
    }
    *result = (int)r;
    return _is_exact_integer(r);
}

// The integers short of the limit, each of which any integer's real view
// orders against as the integer itself does: a real view rounds, but never
// past one of them.
inline bool _orders_as_its_real(int64_t v) { return v > -_EXACT_INTEGER_LIMIT && v < _EXACT_INTEGER_LIMIT; }

// The operators an integer and a literal that orders as its real are worked
// with by the integers' own operations alone, whenever the integer is one
// _operate_with_literal takes.
inline bool _operates_with_literal(_number_op_e op) {
    switch (op) {
    case _NUMBER_OP_ADD:
    case _NUMBER_OP_SUB:
    case _NUMBER_OP_MOD:
    case _NUMBER_OP_EQ:
    case _NUMBER_OP_NE:
    case _NUMBER_OP_LT:
    case _NUMBER_OP_GT:
    case _NUMBER_OP_LE:
    case _NUMBER_OP_GE: return true;
    default: return false;
    }
}

// One of those operators over left and right, one of them a literal that
// orders as its real and the other the integer given apart, as
// _integer_operation gives it: a comparison as the integers compare; a
// remainder by anything but zero, which needs no real view; a sum or a
// difference when the integer is exact too, as neither operand's real view
// rounds then and the result's rounds as the real result does. False for
// anything else.
template <_number_op_e op> inline bool _operate_with_literal(int left, int right, int integer, int* result) {
    switch (op) {
    case _NUMBER_OP_ADD:
    case _NUMBER_OP_SUB:
        if (!_is_exact_integer(integer)) return false;
        *result = op == _NUMBER_OP_ADD ? left + right : left - right;
        return true;
    case _NUMBER_OP_MOD:
        if (right == 0) return false;
        *result = _wrap_to_int((int64_t)left % right);
        return true;
    case _NUMBER_OP_EQ: *result = left == right; return true;
    case _NUMBER_OP_NE: *result = left != right; return true;
    case _NUMBER_OP_LT: *result = left < right; return true;
    case _NUMBER_OP_GT: *result = left > right; return true;
    case _NUMBER_OP_LE: *result = left <= right; return true;
    case _NUMBER_OP_GE: *result = left >= right; return true;
    default: return false;
    }
}

// The same over any two integers, when it gives an integer.
inline bool _integer_result(_number_op_e op, int a, int b, int* result) {
    _number_t number;
    if (!_integer_operation(op, a, b, &number) || number.type != _KIND_INTEGER) return false;
    *result = number.data.integer;
    return true;
}

// Integers wrap: the negation of the smallest is itself.
template <typename V, typename R> inline void _negate_number(const V* value, R* out) {
    out->type = value->type;
    if (value->type == _KIND_INTEGER) out->data.integer = (int)(0u - (unsigned)value->data.integer);
    else out->data.real = -value->data.real;
}
