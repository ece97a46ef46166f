// Entry stubs of the globe value texts (LifeTextRecord at D2Client+0x276B5, ManaTextRecord at +0x27767).
// Each replaces the game's `mov ecx, 0x1045` (mana: 0x1046), the first instruction of the game's own text
// code, with a call, so on entry [esp] is the return address R and above it lie the two values the game
// has pushed for its text: the current value, then the maximum.
//
// With OrbTextMode other than 2 the stub does the replaced instruction and returns to R, flags kept: the
// game draws its own text. Otherwise the handler (stdcall: R, current, maximum) takes R and both values
// off the stack and answers R; the stub goes on at R + 0x4E (mana: R + 0x5B), behind the game's text code,
// whose own call would have taken the two values. ebx, esi, edi and ebp are kept; eax, ecx and edx are not
// (the game's text code ends in a call that does not keep them either).
    .intel_syntax noprefix
    .text

// GLOBE_TEXT_STUB name, handler, text id, resume distance: one globe's stub.
.macro GLOBE_TEXT_STUB name:req, handler:req, text:req, resume:req
    .globl \name
    .def \name; .scl 2; .type 32; .endef
    .p2align 4
\name:
    pushfd
    cmp byte ptr [_OrbTextMode], 2
    je 1f
    popfd
    mov ecx, \text                     // the replaced instruction; every other register and the flags kept
    ret
1:  popfd
    call \handler                      // takes R and both values off the stack, answers R
    add eax, \resume
    jmp eax
.endm

    GLOBE_TEXT_STUB _LifeTextStub, _DrawLifeText@12, 0x1045, 0x4E
    GLOBE_TEXT_STUB _ManaTextStub, _DrawManaText@12, 0x1046, 0x5B
