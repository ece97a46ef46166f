# D2Net.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x6000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
# ---- routines exported by ordinal that no live feature uses (the others are C, see the .def) --------
    .set SD_CODE_FIXED, 0
    .text
    # D2Net::D2NetSendPacketToClient, ordinal 10002 (public, single source), and D2Net::D2SendToServer,
    # ordinal 10024 (public), are C (d2net.c): they put their message on the stand-in's network.

    SITES_END
