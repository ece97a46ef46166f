// Stands in for the game's "cmp esi, -100 / jg +5 / mov esi, -100" at D2Client+0xBD929 (dormant
// InstallValueFloorPatch): the same clamp with the smallest signed 32-bit value as the floor, which no
// value is below. Keeps every register; returns behind the call into the five no-operations.
    .intel_syntax noprefix
    .text
    .globl _ValueFloorStub
    .def _ValueFloorStub; .scl 2; .type 32; .endef
    .p2align 4
_ValueFloorStub:
    cmp esi, 0x80000000
    jg 1f
    mov esi, 0x80000000
1:  ret
