#pragma once
// Runs an entry stub the way a game site reaches it: with chosen registers and flags, a chosen stack
// above the return address, entered by a call. Gives back the registers and flags after it returned,
// where the stack pointer ended, and the stack image as the stub left it.
#include <cstdint>
#include <vector>

struct StubRegisters {
    std::uint32_t eax, ecx, edx, ebx, esi, edi, ebp, flags;
    std::int32_t espMoved;  // after: the stack pointer after the return minus the site's stack pointer
};

// stack[0] is the top of the game's stack at the site (just above the return address).
void RunStub(void (*stub)(), StubRegisters& registers, std::vector<std::uint32_t>& stack);

// Arithmetic flags that a stub could disturb: CF, PF, AF, ZF, SF, OF.
constexpr std::uint32_t ArithmeticFlags = 0x8D5;
