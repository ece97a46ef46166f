// Each module's rows (src/host/bindings) against the variables SetFunctions pairs them with: Velmora.dll
// is loaded into a child process beside the stand-in modules (its start-up binds them all, the renderers
// included), and for every row the exported variable Module::<name> must hold the row's value resolved
// against the loaded module: its load address plus the offset, or the address it exports at the ordinal.
// A variable paired with another row's address shows here. Every other exported variable of a module
// class must be an adapter, holding a routine of Velmora itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <span>
#include <string>

#include "child.h"
#include "loaded_plugin.h"
#include "host/bindings/d2client_rows.h"
#include "host/bindings/d2cmp_rows.h"
#include "host/bindings/d2common_rows.h"
#include "host/bindings/d2ddraw_rows.h"
#include "host/bindings/d2direct3d_rows.h"
#include "host/bindings/d2game_rows.h"
#include "host/bindings/d2gdi_rows.h"
#include "host/bindings/d2gfx_rows.h"
#include "host/bindings/d2glide_rows.h"
#include "host/bindings/d2lang_rows.h"
#include "host/bindings/d2net_rows.h"
#include "host/bindings/d2win_rows.h"
#include "host/bindings/fog_rows.h"
#include "host/bindings/storm_rows.h"

namespace {

// The comparison runs in a child process and reports only through printed text: CompareInChild
// writes a "drift:" line for each mismatch and ends with two counts, and the parent test searches
// the output for both. The Modules table drives it, since a row's exported name is its class name,
// "::" and the row's name. The plugin must be loaded before a variable is read, because the
// start-up is what fills the variables. The second test needs no child and checks the tables
// themselves.
struct ModuleClassRows {
    const char* className;
    std::span<const BindingRow> rows;
};

// The class name is both the export prefix and the key given to BoundModuleOf, so it must be
// spelled as the DLL exports it. Leaving out a module that has no adapters lowers RowCount and the
// compared count alike and hides its variables from IsOfModuleClass; only the pinned total of 216
// rows would then show the loss.
const ModuleClassRows Modules[] = {
    {"D2Client", D2ClientRows}, {"D2Common", D2CommonRows},     {"D2Game", D2GameRows}, {"D2Gfx", D2GfxRows},
    {"D2Win", D2WinRows},       {"D2Lang", D2LangRows},         {"D2Net", D2NetRows},   {"Fog", FogRows},
    {"Storm", StormRows},       {"D2Cmp", D2CmpRows},           {"D2DDraw", D2DDrawRows},
    {"D2Direct3D", D2Direct3DRows}, {"D2Gdi", D2GdiRows},       {"D2Glide", D2GlideRows},
};

DWORD Read(const void* variable)
{
    return *static_cast<const DWORD*>(variable);
}

const void* Exported(HMODULE velmora, const std::string& name)
{
    return reinterpret_cast<const void*>(GetProcAddress(velmora, name.c_str()));
}

bool IsRow(const std::string& name)
{
    for (const ModuleClassRows& module : Modules) {
        for (const BindingRow& row : module.rows) {
            if (std::string(module.className) + "::" + std::string(row.name) == name)
                return true;
        }
    }
    return false;
}

// The prefix must stand at position 0 and include the "::", so "Library<D2Client>::Name" does not
// count as a name of D2Client.
bool IsOfModuleClass(const std::string& name)
{
    for (const ModuleClassRows& module : Modules) {
        if (name.rfind(std::string(module.className) + "::", 0) == 0)
            return true;
    }
    return false;
}

// The loaded image's section holding rva, null when none does.
const IMAGE_SECTION_HEADER* SectionAt(HMODULE image, DWORD rva)
{
    const auto* base = reinterpret_cast<const BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // The lower bound is tested first so that the unsigned subtraction cannot wrap. With a
        // section at 0x1000 of size 0x600, rva 0x1500 gives 0x500 and is inside, while 0x1600
        // gives 0x600 and is not.
        if (rva >= section->VirtualAddress && rva - section->VirtualAddress < section->Misc.VirtualSize)
            return section;
    }
    return nullptr;
}

void CompareInChild()
{
    HMODULE velmora = LoadPluginWithRenderers();
    if (velmora == nullptr) {
        std::printf("drift: Velmora.dll does not load\n");
        return;
    }
    int compared = 0;
    for (const ModuleClassRows& module : Modules) {
        std::string file, why;
        HMODULE handle = nullptr;
        // A module that fails here costs only its own rows: the loop goes on, so one run reports
        // the drift of all the others.
        if (!BoundModuleOf(velmora, module.className, file, handle, why)) {
            std::printf("drift: %s\n", why.c_str());
            continue;
        }
        for (const BindingRow& row : module.rows) {
            const std::string name = std::string(module.className) + "::" + std::string(row.name);
            const void* variable = Exported(velmora, name);
            if (variable == nullptr) {
                std::printf("drift: %s is not exported\n", name.c_str());
                continue;
            }
            // An offset row is added to the address the module really loaded at, so relocation
            // does not matter. For an ordinal row the number itself is passed in place of the name
            // pointer, which GetProcAddress takes as an ordinal when the high word is zero.
            const DWORD wanted = row.kind == ByOffset
                                     ? reinterpret_cast<DWORD>(handle) + row.value
                                     : reinterpret_cast<DWORD>(GetProcAddress(
                                           handle, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(row.value))));
            // The zero test matters when an ordinal is not exported: GetProcAddress then gives 0,
            // and an unbound variable holding 0 would otherwise pass as equal.
            if (Read(variable) != wanted || wanted == 0)
                std::printf("drift: %s holds %08lX, its row gives %08lX\n", name.c_str(),
                            static_cast<unsigned long>(Read(variable)), static_cast<unsigned long>(wanted));
            // A row that drifted is still counted; one whose variable is not exported is not.
            ++compared;
        }
    }

    // Every other exported variable of a module class is an adapter, into Velmora's own image.
    const auto* base = reinterpret_cast<const BYTE*>(velmora);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    const DWORD imageEnd = reinterpret_cast<DWORD>(base) + nt->OptionalHeader.SizeOfImage;
    int adapters = 0;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const std::string name = reinterpret_cast<const char*>(base + names[i]);
        // The name's entry in the ordinal table is a direct index into the function table, without
        // the export directory's ordinal base added.
        const DWORD rva = functions[ordinals[i]];
        const IMAGE_SECTION_HEADER* section = SectionAt(velmora, rva);
        // Exports in executable sections are routines, not variables, and are skipped. The null
        // test has to come before the section's characteristics are read, and IsRow comes last
        // because it builds and compares a string for every row.
        if (!IsOfModuleClass(name) || section == nullptr || (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0 ||
            IsRow(name))
            continue;
        const DWORD value = Read(base + rva);
        // The end is exclusive: an image at 0x10000000 of size 0x50000 accepts values up to
        // 0x1004FFFF. A pointer outside that range leads out of Velmora, so the variable should
        // have had a row.
        if (value >= reinterpret_cast<DWORD>(base) && value < imageEnd)
            ++adapters;
        else
            std::printf("drift: %s is bound but has no row\n", name.c_str());
    }
    std::printf("compared %d adapters %d\n", compared, adapters);
    std::fflush(stdout);
}

std::size_t RowCount()
{
    std::size_t count = 0;
    for (const ModuleClassRows& module : Modules)
        count += module.rows.size();
    return count;
}

}  // namespace

// The counts are checked as well as the absence of drift, so a child that stops before its last
// line cannot pass by printing nothing.
TEST(BindingRows, EveryRowIsWhatItsVariableHoldsOnceBound)
{
    const ChildResult result = RunChild("compare", CompareInChild);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.find("drift:"), std::string::npos) << result.output;
    // The adapters: 7 of D2Client, 5 of D2Common, 16 of D2Game.
    const std::string counts = "compared " + std::to_string(RowCount()) + " adapters 28";
    EXPECT_NE(result.output.find(counts), std::string::npos) << result.output;
}

// Two rows of one name would both be checked against the same variable. Names may repeat across
// modules, as WindowWidth does, so the pairs are formed only within one.
TEST(BindingRows, NamesAreUniqueWithinAModule)
{
    for (const ModuleClassRows& module : Modules) {
        for (std::size_t i = 0; i < module.rows.size(); ++i) {
            for (std::size_t j = i + 1; j < module.rows.size(); ++j)
                EXPECT_NE(module.rows[i].name, module.rows[j].name) << module.className << " rows " << i << ", " << j;
        }
    }
    // The other test takes its expected count from these same tables, so only this fixed number
    // notices a row removed together with its variable.
    EXPECT_EQ(RowCount(), 216u);
}
