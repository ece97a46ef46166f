// Targets of the dormant patch records (GameItemRecord, LifeTextRecord, ManaTextRecord). Nothing applies
// those records; until their entry stubs are written with the item and globe-text hooks, each target
// only returns.
    .intel_syntax noprefix
    .text

    .globl _GameItemStubPlaceholder
    .def _GameItemStubPlaceholder; .scl 2; .type 32; .endef
    .p2align 4
_GameItemStubPlaceholder:
    ret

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
