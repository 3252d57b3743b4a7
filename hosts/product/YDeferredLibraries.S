// The stubs of the deferred functions (YDeferredLibraries.h). Each function's stub jumps through
// its slot, which first holds the slot's resolver and, once resolved, the function itself. A slot
// is three words: the target, the library and the function's name; it is named YDeferredSlot_
// and the function's name, so that the loader can resolve every slot before the editor starts.
// The resolver keeps every argument register (also %al and the vector registers of a variadic
// call) and the stack as the caller left them, so the function runs as if called directly.
#include "hosts/product/YDeferredLibraries.h"

#if defined(__x86_64__)

#define YK_DEFERRED(library, name) YK_DEFERRED_STUB name, YK_DEFERRED_##library

    .macro YK_DEFERRED_STUB name, library
    .pushsection .data.rel.local, "aw", @progbits
    .p2align 3
    .globl YDeferredSlot_\name
    .hidden YDeferredSlot_\name
    .type YDeferredSlot_\name, @object
    .size YDeferredSlot_\name, 24
YDeferredSlot_\name:
.Lslot_\name:
    .quad .Lresolve_\name
    .quad \library
    .quad .Lname_\name
    .popsection
    .pushsection .rodata.str1.1, "aMS", @progbits, 1
.Lname_\name:
    .asciz "\name"
    .popsection
    .text
    .p2align 4
    .globl \name
    .hidden \name
    .type \name, @function
\name:
    jmp *.Lslot_\name(%rip)
.Lresolve_\name:
    leaq .Lslot_\name(%rip), %r11
    jmp YDeferredResolveStub
    .size \name, . - \name
    .endm

    .text
    .p2align 4
    .type YDeferredResolveStub, @function
// %r11: the slot. Saves the argument registers, resolves, restores them and jumps to the function.
YDeferredResolveStub:
    pushq %rbp
    movq %rsp, %rbp
    subq $192, %rsp
    andq $-16, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %rax, 48(%rsp)
    movq %r10, 56(%rsp)
    movaps %xmm0, 64(%rsp)
    movaps %xmm1, 80(%rsp)
    movaps %xmm2, 96(%rsp)
    movaps %xmm3, 112(%rsp)
    movaps %xmm4, 128(%rsp)
    movaps %xmm5, 144(%rsp)
    movaps %xmm6, 160(%rsp)
    movaps %xmm7, 176(%rsp)
    movq %r11, %rdi
    call YDeferredResolve
    movq %rax, %r11
    movq 0(%rsp), %rdi
    movq 8(%rsp), %rsi
    movq 16(%rsp), %rdx
    movq 24(%rsp), %rcx
    movq 32(%rsp), %r8
    movq 40(%rsp), %r9
    movq 48(%rsp), %rax
    movq 56(%rsp), %r10
    movaps 64(%rsp), %xmm0
    movaps 80(%rsp), %xmm1
    movaps 96(%rsp), %xmm2
    movaps 112(%rsp), %xmm3
    movaps 128(%rsp), %xmm4
    movaps 144(%rsp), %xmm5
    movaps 160(%rsp), %xmm6
    movaps 176(%rsp), %xmm7
    movq %rbp, %rsp
    popq %rbp
    jmp *%r11
    .size YDeferredResolveStub, . - YDeferredResolveStub

#include "hosts/product/YDeferredSymbols.def"

#endif

    .section .note.GNU-stack, "", @progbits
