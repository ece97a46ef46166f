// Targets of the dormant globe-text records (LifeTextRecord, ManaTextRecord). Nothing applies those
// records; until their entry stubs are written with the globe value texts, each target only returns.
    .intel_syntax noprefix
    .text

    .globl _LifeTextStubPlaceholder
    .def _LifeTextStubPlaceholder; .scl 2; .type 32; .endef
    .p2align 4
_LifeTextStubPlaceholder:
    ret

    .globl _ManaTextStubPlaceholder
    .def _ManaTextStubPlaceholder; .scl 2; .type 32; .endef
    .p2align 4
_ManaTextStubPlaceholder:
    ret
