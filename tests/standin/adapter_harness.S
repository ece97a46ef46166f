/* Calls an adapter as a __fastcall caller would, with known values in every register, and keeps what
 * every register holds when it returns.
 *
 * void harness_call(void* fn, const uint32_t* before, const uint32_t* stack, int n, uint32_t* after)
 *   before: eax, ecx, edx, ebx, esi, edi, ebp loaded just before the call
 *   stack:  n arguments, stack[0] on top
 *   after:  eax, ecx, edx, ebx, esi, edi, ebp, then esp just before the call and esp after it
 * harness_return_point: the return address the adapter's call leaves. */
    .intel_syntax noprefix
    .data
    .balign 4
g_fn: .long 0
g_before: .long 0
g_after: .long 0
g_saved: .long 0
g_esp_before: .long 0
g_eax: .long 0

    .text
    .globl _harness_call
    .globl _harness_return_point
_harness_call:
    push ebp
    push ebx
    push esi
    push edi
    mov [g_saved], esp
    mov eax, [esp + 20]
    mov [g_fn], eax
    mov eax, [esp + 24]
    mov [g_before], eax
    mov eax, [esp + 36]
    mov [g_after], eax
    mov ecx, [esp + 32]         /* n */
    mov edx, [esp + 28]         /* stack */
1:  test ecx, ecx
    jz 2f
    push dword ptr [edx + ecx * 4 - 4]
    dec ecx
    jmp 1b
2:  mov [g_esp_before], esp
    mov eax, [g_before]
    mov ecx, [eax + 4]
    mov edx, [eax + 8]
    mov ebx, [eax + 12]
    mov esi, [eax + 16]
    mov edi, [eax + 20]
    mov ebp, [eax + 24]
    mov eax, [eax + 0]
    call dword ptr [g_fn]
_harness_return_point:
    mov [g_eax], eax
    mov eax, [g_after]
    mov [eax + 4], ecx
    mov [eax + 8], edx
    mov [eax + 12], ebx
    mov [eax + 16], esi
    mov [eax + 20], edi
    mov [eax + 24], ebp
    mov [eax + 32], esp
    mov ecx, [g_esp_before]
    mov [eax + 28], ecx
    mov ecx, [g_eax]
    mov [eax + 0], ecx
    mov esp, [g_saved]
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret

/* A D2PrintStat adapter with one fault, for the test that the register check catches it: it hands the
 * raw routine (broken_adapter_target) the right registers and stack but does not keep esi. */
    .data
    .globl _broken_adapter_target
_broken_adapter_target: .long 0
    .text
    .globl _broken_print_stat
_broken_print_stat:
    mov eax, [esp + 4]              /* a3 */
    mov esi, [esp + 16]             /* a6: esi is not saved first */
    push dword ptr [esp + 12]       /* a5 */
    push dword ptr [esp + 12]       /* a4 */
    push edx                        /* a2 */
    push ecx                        /* a1 */
    call dword ptr [_broken_adapter_target]
    ret 16
