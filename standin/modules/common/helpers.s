# The assembly helpers behind the layout macros: they hand the registers, in pushad order, to the control
# module and give the game its registers back as the macro promises.
    .intel_syntax noprefix
    .text

# call sd_site_begin: everything kept.
    .globl sd_site_begin
sd_site_begin:
    pushfd
    pushad
    mov eax, esp
    lea ecx, [esp + 40]                 # the stack pointer at the site: 32 pushad + 4 flags + 4 return
    mov [eax + 12], ecx
    push eax
    call dword ptr [__imp__standin_site_begin]
    add esp, 4
    popad
    popfd
    ret

# call sd_site_begin_outer: as sd_site_begin, for a check (K_OUTER) in a caller that a stub may reach by
# leaving the routine past an inner site's own check.
    .globl sd_site_begin_outer
sd_site_begin_outer:
    pushfd
    pushad
    mov eax, esp
    lea ecx, [esp + 40]
    mov [eax + 12], ecx
    push eax
    call dword ptr [__imp__standin_site_begin_outer]
    add esp, 4
    popad
    popfd
    ret

# push except; call sd_markers: every register but esp and those in except (a pushad-index mask) becomes a
# marker; the flags are kept and the except argument removed.
    .globl sd_markers
sd_markers:
    pushfd
    pushad
    mov eax, esp
    push dword ptr [esp + 40]           # except: above 32 pushad + 4 flags + 4 return
    push eax
    call dword ptr [__imp__standin_markers]
    add esp, 8
    popad
    popfd
    ret 4

# push desc; call sd_check: everything kept, desc removed.
    .globl sd_check
sd_check:
    pushfd
    pushad
    mov eax, esp
    lea ecx, [esp + 44]                 # the caller's stack pointer before it pushed desc
    mov [eax + 12], ecx
    push dword ptr [esp + 40]           # desc
    push eax
    call dword ptr [__imp__standin_site_check]
    add esp, 8
    popad
    popfd
    ret 4

# push desc; call sd_probe; ret 4*n: the control module rewrites the pushad block it is given.
    .globl sd_probe
sd_probe:
    pushad
    mov eax, esp
    lea ecx, [esp + 40]                 # the probe's entry stack pointer: 32 pushad + 4 return + 4 desc
    mov [eax + 12], ecx
    push dword ptr [esp + 36]           # desc
    push eax
    call dword ptr [__imp__standin_probe]
    add esp, 8
    popad
    ret 4

# push desc; call sd_routine; ret ...: records the arguments, answers 0 in eax.
    .globl sd_routine
sd_routine:
    pushad
    mov eax, esp
    lea ecx, [esp + 40]
    mov [eax + 12], ecx
    push dword ptr [esp + 36]
    push eax
    call dword ptr [__imp__standin_routine]
    add esp, 8
    popad
    xor eax, eax
    ret 4

# push desc; call sd_note: records the registers of the routine that called it; everything kept.
    .globl sd_note
sd_note:
    pushfd
    pushad
    mov eax, esp
    lea ecx, [esp + 44]                 # the routine's entry stack pointer: 32 + 4 flags + 4 return + 4 desc
    mov [eax + 12], ecx
    push dword ptr [esp + 40]
    push eax
    call dword ptr [__imp__standin_note]
    add esp, 8
    popad
    popfd
    ret 4
