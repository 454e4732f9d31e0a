#!/usr/bin/env python3
"""lazy_stubs.py OUT.S [--pointers] LIBRARY...  writes the x86-64 assembly
of a stub for every function each shared LIBRARY exports, so that an
executable linked with the stubs instead of the libraries loads each
library only when one of its functions is first called.

Each stub jumps through a slot of its own. A slot first points at a few
instructions that hand the library's record and the function's index to
lazy_library_resolve (lazy_library.cpp), with every register a call may
pass arguments in kept, and then jump to the address it answers, which it
also writes into the slot: later calls cost one indirect jump.

--pointers says that the next library's exported 8-byte variables are
pointers to functions, which callers call through (as GL dispatch tables
are). Each becomes a variable of the executable that points at a stub; the
stub jumps to wherever the library's own variable points at the time, so a
library that rewrites its pointers on first use is followed.
"""
import re
import subprocess
import sys


def vague(kind, name):
    """A C++ inline function or template instance, which every user compiles
    for itself: a stub for the library's copy would take the place of the
    executable's own, and its first call would load the library (the PNG
    coder exports std::vector<unsigned char>'s, which a profiled build calls
    while reading the built-in sound font)."""
    return kind == "W" and name.startswith("_Z")


def exported(library):
    """The library's functions and its 8-byte variables, by name."""
    out = subprocess.run(["nm", "-D", "-S", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    functions, variables = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in ("T", "W", "i") and not vague(fields[2], fields[3]):
            functions.add(fields[3].split("@")[0])
        elif len(fields) == 4 and fields[2] == "D" and int(fields[1], 16) == 8:
            variables.add(fields[3].split("@")[0])
    return sorted(functions), sorted(variables)


def soname_of(library):
    out = subprocess.run(["objdump", "-p", library], check=True, capture_output=True, text=True).stdout
    match = re.search(r"^\s*SONAME\s+(\S+)$", out, re.MULTILINE)
    if not match:
        sys.exit(f"lazy_stubs: {library} has no SONAME")
    return match.group(1)


# Saves the argument registers (and %al, the count of vector registers a
# variadic call passes) around the resolver, then jumps to the function.
FIRST_CALL = """
    .text
    .p2align 4
    .type lazy_library_first_call, @function
lazy_library_first_call:
    push %rbp
    mov %rsp, %rbp
    sub $192, %rsp
    and $-16, %rsp
    mov %rdi, 0(%rsp)
    mov %rsi, 8(%rsp)
    mov %rdx, 16(%rsp)
    mov %rcx, 24(%rsp)
    mov %r8, 32(%rsp)
    mov %r9, 40(%rsp)
    mov %rax, 48(%rsp)
    movaps %xmm0, 64(%rsp)
    movaps %xmm1, 80(%rsp)
    movaps %xmm2, 96(%rsp)
    movaps %xmm3, 112(%rsp)
    movaps %xmm4, 128(%rsp)
    movaps %xmm5, 144(%rsp)
    movaps %xmm6, 160(%rsp)
    movaps %xmm7, 176(%rsp)
    mov %r10, %rdi
    mov %r11d, %esi
    call lazy_library_resolve
    mov %rax, %r11
    mov 0(%rsp), %rdi
    mov 8(%rsp), %rsi
    mov 16(%rsp), %rdx
    mov 24(%rsp), %rcx
    mov 32(%rsp), %r8
    mov 40(%rsp), %r9
    mov 48(%rsp), %rax
    movaps 64(%rsp), %xmm0
    movaps 80(%rsp), %xmm1
    movaps 96(%rsp), %xmm2
    movaps 112(%rsp), %xmm3
    movaps 128(%rsp), %xmm4
    movaps 144(%rsp), %xmm5
    movaps 160(%rsp), %xmm6
    movaps 176(%rsp), %xmm7
    mov %rbp, %rsp
    pop %rbp
    jmp *%r11
    .size lazy_library_first_call, .-lazy_library_first_call
"""

# The index a pointer's first call hands over has this bit set
# (lazy_library.cpp reads it).
POINTER_BIT = 1 << 31


def library_stubs(number, library, pointers):
    functions, variables = exported(library)
    if not pointers:
        variables = []
    names = functions + variables
    lib = f".Llibrary{number}"
    text = ["    .text"]
    for index, name in enumerate(functions):
        text += [f"    .globl {name}", f"    .type {name}, @function", "    .p2align 4", f"{name}:",
                 f"    jmp *{lib}_slots+{8 * index}(%rip)", f"    .size {name}, .-{name}"]
    # A pointer's slot holds the address of the library's variable once
    # found, null before.
    for index, name in enumerate(variables, len(functions)):
        text += ["    .p2align 4", f"{lib}_call{index}:", f"    mov {lib}_slots+{8 * index}(%rip), %r11",
                 "    test %r11, %r11", f"    jz {lib}_first{index}", "    jmp *(%r11)"]
    for index in range(len(names)):
        code = index | (POINTER_BIT if index >= len(functions) else 0)
        text += [f"{lib}_first{index}:", f"    mov ${code}, %r11d", f"    lea {lib}(%rip), %r10",
                 "    jmp lazy_library_first_call"]
    # The record lazy_library.cpp reads: soname, handle, names, slots.
    text += ["    .data", "    .p2align 3", f"{lib}:", f"    .quad {lib}_soname", "    .quad 0",
             f"    .quad {lib}_names", f"    .quad {lib}_slots", f"{lib}_slots:"]
    text += [f"    .quad {lib}_first{index}" for index in range(len(functions))]
    text += ["    .quad 0" for _ in variables]
    for index, name in enumerate(variables, len(functions)):
        text += [f"    .globl {name}", f"    .type {name}, @object", f"    .size {name}, 8",
                 f"{name}: .quad {lib}_call{index}"]
    text += ["    .section .rodata", "    .p2align 3", f"{lib}_names:"]
    text += [f"    .quad {lib}_name{index}" for index in range(len(names))]
    text += [f'{lib}_soname: .asciz "{soname_of(library)}"']
    text += [f'{lib}_name{index}: .asciz "{name}"' for index, name in enumerate(names)]
    return text


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: lazy_stubs.py OUT.S [--pointers] LIBRARY...")
    text = [f"# Generated by cmake/lazy_stubs.py from {' '.join(sys.argv[2:])}.", FIRST_CALL]
    pointers = False
    number = 0
    for argument in sys.argv[2:]:
        if argument == "--pointers":
            pointers = True
            continue
        text += library_stubs(number, argument, pointers)
        pointers = False
        number += 1
    text.append('    .section .note.GNU-stack,"",@progbits')
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(text) + "\n")


main()
