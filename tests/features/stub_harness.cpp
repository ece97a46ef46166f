/*
 * Unpacks the register block and the stack vector into the raw pointers and 32-bit count that
 * RunStubRaw takes.
 */
#include "stub_harness.h"

extern "C" void RunStubRaw(void (*stub)(), StubRegisters* registers, std::uint32_t* stack, std::uint32_t count);

void RunStub(void (*stub)(), StubRegisters& registers, std::vector<std::uint32_t>& stack)
{
    RunStubRaw(stub, &registers, stack.data(), static_cast<std::uint32_t>(stack.size()));
}
