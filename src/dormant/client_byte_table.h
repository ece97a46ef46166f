#pragma once
// Dormant: the fixed table of 61 single-byte patches of D2Client (dormant/client_byte_sites.h).
// Built complete; the start-up sequence does not call it.

// With D2Client.dll loaded: each entry in order through the patch cursor, from the module's load address
// as the system gives it. Without: a "Memory Warning" box, and nothing is patched.
void ApplyClientBytePatches();
