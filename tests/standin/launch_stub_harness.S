// A piece of launch-screen code around a call of LaunchInfoStub in place of D2Win::D2CreateTextBox: the
// two instructions behind the call hold the address of the child count 2 bytes after the return address
// and of the child array 9 bytes after it, as the game's do; here they only read them.
// __cdecl (DWORD* template), answers the stub's box.
    .intel_syntax noprefix
    .text
    .globl _launch_stub_harness
_launch_stub_harness:
    mov ecx, dword ptr [esp + 4]
    call _LaunchInfoStub
    .byte 0x8B, 0x0D                  // mov ecx, dword ptr [count]
    .long _launch_harness_count
    .byte 0x8B, 0x14, 0x25            // mov edx, dword ptr [array]
    .long _launch_harness_children
    ret

    .data
    .globl _launch_harness_count
_launch_harness_count:
    .long 0
    .globl _launch_harness_children
_launch_harness_children:
    .fill 41, 4, 0
