#pragma once
// One change that an installer makes to the game's code through the patch cursor, and a table of them.
// Each row is one cursor operation: the cursor is set on the row's offset, then the row's change tests what
// is there and writes the new value. Plain data with no dependency on the plug-in: each installer's table
// lies beside it (<installer>_sites.h), and velmora-check reads the same tables to compare them with a
// module's code.
//
// Offsets are from the load address of the 1.13c module named. A call at X has its opcode byte at X and
// its 32-bit displacement at X+1; a call redirection sets the cursor on the displacement.
#include <cstdint>
#include <span>
#include <string_view>

enum class SiteModule : std::uint8_t { D2Client, D2Win, D2Game, D2Common, D2gfx, D2Launch };

constexpr std::string_view SiteModuleFile(SiteModule module)
{
    switch (module) {
    case SiteModule::D2Client: return "D2Client.dll";
    case SiteModule::D2Win: return "D2Win.dll";
    case SiteModule::D2Game: return "D2Game.dll";
    case SiteModule::D2Common: return "D2Common.dll";
    case SiteModule::D2gfx: return "D2gfx.dll";
    case SiteModule::D2Launch: return "D2Launch.dll";
    }
    return "";
}

enum class SiteChangeKind : std::uint8_t {
    Byte,           // ChangeByte(expected, written)
    Dword,          // ChangeDword(expected, written)
    Call,           // ChangeCallA(expected, target): the raw relative field must hold `expected`
    ImportCall,     // ChangeCallB(routine, target): the call must reach `routine` through an import stub
    CallTo,         // ChangeCallC(expected destination, target): the field must lead to the module offset
                    // `expected`
    UncheckedCall,  // ChangeCallAQZ(target): the field is overwritten whatever it holds; `expected` is not read
    TableWord,      // ChangeDword(expected, address of target): a word of a game table takes a plug-in routine
};

// A change's target and routine are indexes into its table's lists of names; NoName where it has none.
inline constexpr std::uint8_t NoName = 0xFF;

struct SiteChange {
    SiteModule module;
    std::uint32_t offset;            // where the cursor is set
    SiteChangeKind kind;
    std::uint32_t expected;          // Byte, Dword, Call: what the game's code holds there; CallTo: the
                                     // module offset the field leads to
    std::uint32_t written = 0;       // Byte, Dword: what is written there
    std::uint8_t target = NoName;    // the calls and TableWord: the plug-in routine the site leads to
    std::uint8_t routine = NoName;   // ImportCall: the bound game routine the import slot must hold
};

// The routines whose address is known only at run time are named, once each, in a list macro of the
// installer's sites header, LIST(X) holding one X(...) per name: the plug-in's entry points the sites lead
// to as X(name), the bound game routines that import calls expect as X(module, routine). The macros below
// turn a list into the table's enumerators and names; patch/site_changes.h turns it into addresses.
#define SITE_TARGET_ENUMERATOR(name) name,
#define SITE_TARGET_NAME(name) std::string_view(#name),
#define SITE_ROUTINE_ENUMERATOR(module, routine) module##_##routine,
#define SITE_ROUTINE_NAME(module, routine) std::string_view(#module "::" #routine),

struct SiteTable {
    std::span<const SiteChange> changes;
    std::span<const std::string_view> targets = {};   // by SiteChange::target: "DrawManaOrb"
    std::span<const std::string_view> routines = {};  // by SiteChange::routine: "D2Gfx::D2FillArea"
};

constexpr std::string_view SiteTargetName(const SiteTable& table, const SiteChange& change)
{
    return change.target < table.targets.size() ? table.targets[change.target] : std::string_view();
}

constexpr std::string_view SiteRoutineName(const SiteTable& table, const SiteChange& change)
{
    return change.routine < table.routines.size() ? table.routines[change.routine] : std::string_view();
}
