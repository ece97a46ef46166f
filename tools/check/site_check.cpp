/*
 * Compares the site tables' changes with the bytes the module files hold on disk and turns each
 * comparison into a verdict with printable text. CheckAllSites walks the installers and hands each
 * table index to CheckSiteChange, which reads the byte or dword at the site and picks a checker by
 * the change's kind. The checkers fill one SiteResult in place and read result.change, so that
 * must be set before they run. A relative field is understood only together with its opcode, which
 * may be the change just before it in the table. IsDifference finally decides which results count
 * against the plug-in.
 */
#include "site_check.h"

#include <optional>

#include "binding_rows.h"

namespace gamecheck {

namespace {

constexpr std::uint8_t CallOpcode = 0xE8;
constexpr std::uint8_t JumpStubOpcode[2] = {0xFF, 0x25};  // jmp dword ptr [slot]

// The game routine that a site names ("D2Gfx::D2FillArea"), as the ordinal binding that fills it.
const GameBinding* BindingOfRoutine(std::string_view name)
{
    // The name splits at the first "::", so D2Gfx::D2FillArea compares D2Gfx with the module's
    // class name and D2FillArea with the row's name. A name without "::" and a routine without an
    // ordinal row both give null, which CheckImportCall has to handle.
    const std::size_t separator = name.find("::");
    if (separator == std::string_view::npos)
        return nullptr;
    for (const GameBinding& row : GameBindings) {
        if (row.kind == ByOrdinal && InfoOf(row.module).className == name.substr(0, separator) &&
            row.name == name.substr(separator + 2))
            return &row;
    }
    return nullptr;
}

bool SameModuleFile(std::string_view imported, std::string_view file)
{
    // Both sides are lowered and a name without a dot gets ".dll", so an import of D2GFX matches
    // the file D2Gfx.dll.
    std::string name = LowerCase(imported);
    if (name.find('.') == std::string::npos)
        name += ".dll";
    return name == LowerCase(file);
}

// The destination of a relative field at offset, as a module offset (wrapping like the processor does).
std::uint32_t Destination(std::uint32_t offset, std::uint32_t field)
{
    // A relative field counts from the end of its own four bytes, and unsigned wrapping covers
    // backward calls: offset 0x100 with field 0xFFFFFFF0 gives 0xF4.
    return offset + 4 + field;
}

bool InsideImage(const PeImage& image, std::uint32_t offset)
{
    // One unsigned comparison is enough, because a destination before the module's start has
    // wrapped to a very large number.
    return offset < image.sizeOfImage;
}

// Does the field follow an opcode byte that the installer's previous change writes? Otherwise it is the
// field of a call that is only redirected.
bool FollowsChangedOpcode(const SiteChange& change, const SiteChange* previous)
{
    // The two changes must touch, as a byte at 0x500 and a field at 0x501 do. Only the entry
    // directly before is looked at, so a table has to list an opcode byte immediately ahead of its
    // field.
    return previous != nullptr && previous->kind == SiteChangeKind::Byte && previous->module == change.module &&
           previous->offset + 1 == change.offset;
}

// The opcode byte that a relative field must follow once the installer is done.
std::uint8_t OpcodeOfField(const SiteChange& change, const SiteChange* previous)
{
    return FollowsChangedOpcode(change, previous) ? static_cast<std::uint8_t>(previous->written) : CallOpcode;
}

void CheckValue(SiteResult& result, std::uint32_t found, std::uint32_t expected, std::uint32_t written,
                std::string (*format)(std::uint32_t))
{
    result.expected = format(expected);
    result.found = format(found);
    // The expected value is tested first, so a change whose expected and written values are equal
    // reports Expected.
    if (found == expected) {
        result.verdict = SiteVerdict::Expected;
    } else if (found == written) {
        result.verdict = SiteVerdict::AlreadyChanged;
        result.note = "holds the plug-in's new value " + format(written) + ", which the installer leaves";
    } else {
        result.verdict = SiteVerdict::Differs;
        result.note = "the installer wants " + format(expected) + " (or " + format(written) + ")";
    }
}

// A field that is not what the installer expects: a call or jump that leads out of the module was
// written by something else than the game's own build.
bool LeadsOutside(SiteResult& result, const PeImage& image, std::uint8_t opcode, std::uint8_t wantedOpcode,
                  std::uint32_t field)
{
    const std::uint32_t destination = Destination(result.change.offset, field);
    // Without the wanted opcode in front, the four bytes are not the relative field meant here and
    // their destination proves nothing, so the result stays untouched for the caller to judge.
    // After a changed opcode, this needs the file to hold the installer's new byte already.
    if (opcode != wantedOpcode || InsideImage(image, destination))
        return false;
    result.verdict = SiteVerdict::CallLeadsOutside;
    result.note = "to module offset " + Hex(destination) +
                  ": not the game's code; the installer accepts it only if it leads to the plug-in's own routine";
    return true;
}

void CheckCall(SiteResult& result, const SiteChange* previous, const PeImage& image, std::uint32_t field)
{
    const SiteChange& change = result.change;
    result.expected = HexDword(change.expected);
    result.found = HexDword(field);
    // After an opcode byte that the installer changes, the expected four bytes belong to the
    // game's old instruction, so a destination is named only for plain redirections.
    const bool redirection = !FollowsChangedOpcode(change, previous);
    if (field == change.expected) {
        result.verdict = SiteVerdict::Expected;
        if (redirection)
            result.note = "call of " + SiteName(change.module, Destination(change.offset, field));
        return;
    }
    const std::optional<std::uint8_t> opcode = ReadByteAt(image, change.offset - 1);
    if (opcode && LeadsOutside(result, image, *opcode, OpcodeOfField(change, previous), field))
        return;
    result.verdict = SiteVerdict::Differs;
    if (redirection && opcode == CallOpcode && InsideImage(image, Destination(change.offset, field)))
        result.note = "a call of " + SiteName(change.module, Destination(change.offset, field)) + " instead of " +
                      SiteName(change.module, Destination(change.offset, change.expected));
}

// A call or jump that must lead to a given module offset, whatever its field's raw value.
void CheckCallTo(SiteResult& result, const SiteChange* previous, const PeImage& image, std::uint32_t field)
{
    // Here change.expected is a module offset, not a raw field as in CheckCall: with the field at
    // 0x200 and 0x300 expected, only the field 0xFC matches.
    const SiteChange& change = result.change;
    const std::uint32_t destination = Destination(change.offset, field);
    result.expected = "to " + SiteName(change.module, change.expected);
    result.found = "to " + SiteName(change.module, destination);
    if (destination == change.expected) {
        result.verdict = SiteVerdict::Expected;
        return;
    }
    const std::optional<std::uint8_t> opcode = ReadByteAt(image, change.offset - 1);
    if (opcode && LeadsOutside(result, image, *opcode, OpcodeOfField(change, previous), field))
        return;
    result.verdict = SiteVerdict::Differs;
    result.note = "field " + HexDword(field);
}

// An unchecked write: nothing to judge, only what is there now.
void DescribeUnchecked(SiteResult& result, const PeImage& image, std::uint32_t field)
{
    const SiteChange& change = result.change;
    result.verdict = SiteVerdict::NotChecked;
    result.expected = "-";
    result.found = HexDword(field);
    result.note = "written whatever it holds";
    const std::optional<std::uint8_t> opcode = ReadByteAt(image, change.offset - 1);
    // 0xE8 and 0xE9 are the x86 near call and jump. After another byte no destination is claimed,
    // since the four bytes need not be a relative field.
    if (opcode == CallOpcode || opcode == 0xE9) {
        const std::uint32_t destination = Destination(change.offset, field);
        result.note += InsideImage(image, destination)
                           ? std::string(opcode == CallOpcode ? "; now a call of " : "; now a jump to ") +
                                 SiteName(change.module, destination)
                           : std::string("; now leads out of the module");
    }
}

std::string DescribeImport(const GameBinding& row)
{
    return std::string(InfoOf(row.module).file) + " ordinal " + std::to_string(row.value);
}

// Does the import name the expected routine? By ordinal directly; by name through the exporting
// module's name table.
bool ImportsRoutine(const PeImport& import, const GameBinding& row, const ModuleFiles& files)
{
    if (!SameModuleFile(import.module, InfoOf(row.module).file))
        return false;
    if (import.byOrdinal)
        return import.ordinal == row.value;
    // The row holds an ordinal, so an import by name is first translated through the exporter's
    // own table; files is indexed by the GameModule value.
    const ModuleFile& exporter = files[static_cast<std::size_t>(row.module)];
    return OrdinalOfName(exporter.exports, import.name) == row.value;
}

// Follows the call as the processor would: from the field to the jump stub, from the stub's
// operand to the import slot, and from the slot to the import named there. The verdict starts as
// Differs and only the last line raises it to Expected, so an early return needs to set no more
// than its note.
void CheckImportCall(SiteResult& result, const ModuleFile& file, const ModuleFiles& files, std::uint32_t field)
{
    const SiteChange& change = result.change;
    const PeImage& image = *file.image;
    const GameBinding* routine = BindingOfRoutine(result.routine);
    // Without a binding row the routine's bare name is shown, and the verdict cannot become
    // Expected because the final test needs the row.
    result.expected = routine != nullptr ? DescribeImport(*routine) : std::string(result.routine);
    result.found = "field " + HexDword(field);
    result.verdict = SiteVerdict::Differs;

    const std::optional<std::uint8_t> opcode = ReadByteAt(image, change.offset - 1);
    if (opcode && LeadsOutside(result, image, *opcode, CallOpcode, field))
        return;
    const std::uint32_t stub = Destination(change.offset, field);
    const std::optional<std::vector<std::uint8_t>> stubBytes = ReadBytesAt(image, stub, 6);
    if (opcode != CallOpcode) {
        result.note = "no call here (opcode " + (opcode ? HexByte(*opcode) : std::string("unreadable")) + ")";
        return;
    }
    if (!stubBytes || (*stubBytes)[0] != JumpStubOpcode[0] || (*stubBytes)[1] != JumpStubOpcode[1]) {
        result.note = "the call leads to " + SiteName(change.module, stub) + ", which is no import jump stub" +
                      (stubBytes ? " (" + HexBytes(*stubBytes) + ")" : std::string());
        return;
    }
    // The dereference relies on the six-byte read above, which already covered these four bytes.
    // The operand is an absolute address based on the file's image base, so subtracting the base
    // gives the module offset: 0x6FB80010 with base 0x6FAB0000 is 0xD0010.
    const std::uint32_t slotAddress = *ReadDwordAt(image, stub + 2);
    const std::uint32_t slot = slotAddress - image.imageBase;
    const PeImport* import = ImportAtSlot(file.imports, slot);
    const std::string path = std::string(result.routine) + " wanted, through the stub at " +
                             SiteName(change.module, stub) + " and the import slot at " + SiteName(change.module, slot);
    if (import == nullptr) {
        result.found = "no import";
        result.note = path + ", which is no import slot";
        return;
    }
    result.found = Describe(*import);
    result.note = path;
    if (routine != nullptr && ImportsRoutine(*import, *routine, files))
        result.verdict = SiteVerdict::Expected;
}

// A table word that must be empty: on disk it never holds the plug-in's routine, whose address is known
// only once the plug-in is loaded.
void CheckEmptyWord(SiteResult& result, std::uint32_t found)
{
    result.expected = HexDword(result.change.expected);
    result.found = HexDword(found);
    if (found == result.change.expected) {
        result.verdict = SiteVerdict::Expected;
        result.note = "an empty table word: it takes " + std::string(result.target);
        return;
    }
    result.verdict = SiteVerdict::Differs;
    result.note = "the installer wants an empty word for " + std::string(result.target);
}

}  // namespace

std::string ModuleOffsetName(GameModule module, std::uint32_t offset)
{
    std::string name(InfoOf(module).className);
    return name + "+" + Hex(offset);
}

std::string SiteName(SiteModule module, std::uint32_t offset)
{
    return ModuleOffsetName(ModuleOfSite(module), offset);
}

// The index must lie inside the table. The fields installer and live are left for CheckAllSites to
// fill, so IsDifference is false for a result taken straight from here.
SiteResult CheckSiteChange(const SiteTable& table, std::size_t index, const ModuleFiles& files)
{
    const SiteChange& change = table.changes[index];
    // The look back stays within one table; the first change has no previous one, so its field is
    // treated as that of a redirected call.
    const SiteChange* previous = index > 0 ? &table.changes[index - 1] : nullptr;
    SiteResult result;
    result.change = change;
    result.target = SiteTargetName(table, change);
    result.routine = SiteRoutineName(table, change);
    const ModuleFile& file = files[static_cast<std::size_t>(ModuleOfSite(change.module))];
    if (!file.readable()) {
        result.verdict = SiteVerdict::NotReadable;
        result.found = "-";
        result.note = file.present() ? "the module could not be read" : "the module is missing";
        return result;
    }
    const PeImage& image = *file.image;

    if (change.kind == SiteChangeKind::Byte) {
        const std::optional<std::uint8_t> found = ReadByteAt(image, change.offset);
        if (found) {
            CheckValue(result, *found, change.expected, change.written, HexByte);
            return result;
        }
    } else {
        const std::optional<std::uint32_t> found = ReadDwordAt(image, change.offset);
        if (found) {
            switch (change.kind) {
            case SiteChangeKind::Dword: CheckValue(result, *found, change.expected, change.written, HexDword); break;
            case SiteChangeKind::Call: CheckCall(result, previous, image, *found); break;
            case SiteChangeKind::ImportCall: CheckImportCall(result, file, files, *found); break;
            case SiteChangeKind::CallTo: CheckCallTo(result, previous, image, *found); break;
            case SiteChangeKind::UncheckedCall: DescribeUnchecked(result, image, *found); break;
            case SiteChangeKind::TableWord: CheckEmptyWord(result, *found); break;
            case SiteChangeKind::Byte: break;
            }
            return result;
        }
    }
    // Reached only when the read gave nothing, which keeps a site absent from the file apart from
    // one that holds other bytes.
    result.verdict = SiteVerdict::NotReadable;
    result.expected = change.kind == SiteChangeKind::Byte ? HexByte(change.expected) : HexDword(change.expected);
    result.found = "-";
    result.note = "the site is not in the module's file";
    return result;
}

std::string_view PluginFileName(PluginBuild build)
{
    return build == PluginBuild::Variant ? "VelmoraDormant.dll" : "Velmora.dll";
}

bool RunsAtStartup(const SiteInstaller& installer, PluginBuild build)
{
    if (installer.live)
        return true;
    if (build != PluginBuild::Variant)
        return false;
    // The choice goes by name, so rows that share an installer name are switched together:
    // choosing InstallMultiPageStash makes all five of its tables count.
    for (std::string_view chosen : VariantInstallers) {
        if (chosen == installer.name)
            return true;
    }
    return false;
}

std::vector<SiteResult> CheckAllSites(const ModuleFiles& files, PluginBuild build)
{
    std::vector<SiteResult> results;
    for (const SiteInstaller& installer : SiteInstallers) {
        // The whole table goes along with the index because CheckSiteChange needs the entry
        // before; a change passed alone would lose its opcode byte.
        for (std::size_t i = 0; i < installer.table.changes.size(); ++i) {
            SiteResult result = CheckSiteChange(installer.table, i, files);
            result.installer = installer.name;
            result.live = RunsAtStartup(installer, build);
            results.push_back(std::move(result));
        }
    }
    return results;
}

bool IsDifference(const SiteResult& result)
{
    // An unchecked write accepts any content and so passes, but if its site cannot be read the
    // verdict is NotReadable and it does count.
    return result.live && result.verdict != SiteVerdict::Expected && result.verdict != SiteVerdict::AlreadyChanged &&
           result.verdict != SiteVerdict::NotChecked;
}

}  // namespace gamecheck
