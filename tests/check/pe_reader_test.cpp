// The PE reader on a small image built here byte by byte: a DLL with a code and a data section, three
// export ordinals (one a gap) and a name, one imported module with an import by ordinal and one by name,
// and a version resource. Then the same image spoiled field by field, and cut at every length: each
// is refused with a PeFormatError, never read out of bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pe_exports.h"
#include "pe_image.h"
#include "pe_imports.h"
#include "pe_version.h"

using namespace gamecheck;

namespace {

constexpr std::uint32_t ImageBase = 0x10000000;
// The PE header starts at 0x40; its 4-byte signature and the 20-byte file header put the optional
// header at 0x58.
constexpr std::uint32_t OptionalHeader = 0x58;
// 0x138; two section headers of 40 bytes end at 0x188, before .text begins at 0x200.
constexpr std::uint32_t SectionTable = OptionalHeader + 0xE0;
constexpr std::uint32_t TextRaw = 0x200;   // .text: RVA 0x1000
constexpr std::uint32_t DataRaw = 0x400;   // .rdata: RVA 0x2000, 0x600 bytes in the file, 0x800 in memory
constexpr std::uint32_t ExportDir = 0x2000;
constexpr std::uint32_t ImportDir = 0x2200;
constexpr std::uint32_t ResourceDir = 0x2400;
constexpr std::uint32_t VersionBlock = 0x2500;

// The file image, 0xA00 zero bytes to begin with. HandMadeDll leans on the zeros: they end its
// strings, its import tables and the import directory, and they make the export gap. The writers
// take file offsets, so an RVA in .rdata has to go through Data first: 0x2500 becomes 0x900.
struct Bytes {
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(DataRaw + 0x600, 0);

    // Little-endian, as PE fields are; bits of v above the low 16 are dropped.
    void u16(std::uint32_t at, std::uint32_t v) { data[at] = v & 0xFF; data[at + 1] = (v >> 8) & 0xFF; }
    void u32(std::uint32_t at, std::uint32_t v) { u16(at, v & 0xFFFF); u16(at + 2, v >> 16); }
    // Writes no terminator; the zero byte already behind the text ends it.
    void text(std::uint32_t at, const std::string& s) { std::copy(s.begin(), s.end(), data.begin() + at); }
    // RVAs of .rdata to file offsets
    static std::uint32_t Data(std::uint32_t rva) { return rva - 0x2000 + DataRaw; }
};

Bytes HandMadeDll()
{
    Bytes b;
    b.text(0, "MZ");
    b.u32(0x3C, 0x40);
    // The explicit length keeps the two zero bytes of the signature, which a plain C string would
    // lose.
    b.text(0x40, std::string("PE\0\0", 4));
    b.u16(0x44, PeMachineI386);
    b.u16(0x46, 2);        // sections
    b.u16(0x54, 0xE0);     // optional header size
    b.u16(0x56, 0x2102);   // executable image, 32-bit, DLL
    b.u16(OptionalHeader, PeMagic32);
    b.u32(OptionalHeader + 28, ImageBase);
    b.u32(OptionalHeader + 32, 0x1000);
    b.u32(OptionalHeader + 36, 0x200);
    b.u32(OptionalHeader + 56, 0x3000);  // image size
    b.u32(OptionalHeader + 60, 0x200);   // header size
    // 16 directories of 8 bytes after 96 bytes of fixed fields make up the 0xE0 bytes given as the
    // optional header size.
    b.u32(OptionalHeader + 92, 16);
    // The directories are pairs of RVA and size; exports, imports and resources are the first
    // three.
    b.u32(OptionalHeader + 96, ExportDir);
    b.u32(OptionalHeader + 100, 0x80);
    b.u32(OptionalHeader + 104, ImportDir);
    b.u32(OptionalHeader + 108, 0x28);
    b.u32(OptionalHeader + 112, ResourceDir);
    b.u32(OptionalHeader + 116, 0x200);

    b.text(SectionTable, ".text");
    // .text has 0x100 bytes in memory but 0x200 in the file, while .rdata has more in memory than
    // in the file. RvaToFileOffset needs both kinds.
    b.u32(SectionTable + 8, 0x100);
    b.u32(SectionTable + 12, 0x1000);
    b.u32(SectionTable + 16, 0x200);
    b.u32(SectionTable + 20, TextRaw);
    b.u32(SectionTable + 36, 0x60000020);
    b.text(SectionTable + 40, ".rdata");
    b.u32(SectionTable + 48, 0x800);
    b.u32(SectionTable + 52, 0x2000);
    b.u32(SectionTable + 56, 0x600);
    b.u32(SectionTable + 60, DataRaw);
    b.u32(SectionTable + 76, 0x40000040);

    // .text: a call of the import jump stub at 0x1010, which jumps through the first import slot.
    b.data[TextRaw] = 0xE8;
    // The distance counts from the end of the 5-byte call: 0x1005 + 0x0B = 0x1010.
    b.u32(TextRaw + 1, 0x0B);
    b.data[TextRaw + 0x10] = 0xFF;
    b.data[TextRaw + 0x11] = 0x25;
    // The jump's operand is an absolute address, not an RVA, hence the image base.
    b.u32(TextRaw + 0x12, ImageBase + 0x2340);

    // Exports: ordinals 100 and 102 (named "Routine"), 101 a gap.
    b.u32(Bytes::Data(ExportDir) + 12, 0x2100);
    b.u32(Bytes::Data(ExportDir) + 16, 100);
    b.u32(Bytes::Data(ExportDir) + 20, 3);
    b.u32(Bytes::Data(ExportDir) + 24, 1);
    b.u32(Bytes::Data(ExportDir) + 28, 0x2040);
    b.u32(Bytes::Data(ExportDir) + 32, 0x2050);
    b.u32(Bytes::Data(ExportDir) + 36, 0x2060);
    // Entry 0 is ordinal 100. Entry 1 at 0x2044 stays 0, which makes ordinal 101 the gap, and
    // entry 2 at 0x2048 is ordinal 102.
    b.u32(Bytes::Data(0x2040), 0x1000);
    b.u32(Bytes::Data(0x2048), 0x1020);
    b.u32(Bytes::Data(0x2050), 0x2110);
    // This table holds an index into the address table, not an ordinal: 2 plus the base 100 gives
    // 102.
    b.u16(Bytes::Data(0x2060), 2);
    b.text(Bytes::Data(0x2100), "test.dll");
    b.text(Bytes::Data(0x2110), "Routine");

    // Imports from other.dll: ordinal 7, then "Named"; lookup table at 0x2300, slots at 0x2340.
    b.u32(Bytes::Data(ImportDir), 0x2300);
    b.u32(Bytes::Data(ImportDir) + 12, 0x2320);
    b.u32(Bytes::Data(ImportDir) + 16, 0x2340);
    // In a file the slots hold the same values as the lookup table; the Windows loader replaces
    // them with addresses. The zero dword after the second entry ends each table.
    for (std::uint32_t table : {0x2300u, 0x2340u}) {
        // The top bit marks an import by ordinal; the low 16 bits are the ordinal, 7.
        b.u32(Bytes::Data(table), 0x80000007);
        // With the top bit clear, the entry is the RVA of a 2-byte hint followed by the name, so
        // the name is written at 0x2332.
        b.u32(Bytes::Data(table + 4), 0x2330);
    }
    b.text(Bytes::Data(0x2320), "other.dll");
    b.text(Bytes::Data(0x2332), "Named");

    // Resources: type 16 (version) / name 1 / language 0x409 / the data entry of the version block.
    b.u16(Bytes::Data(ResourceDir) + 14, 1);
    b.u32(Bytes::Data(ResourceDir) + 16, 16);
    // The top bit says that the entry leads to another directory, and the rest is an offset from
    // the start of the resources. A directory with one entry takes 16 + 8 = 0x18 bytes, so the
    // levels sit at 0, 0x18 and 0x30, and the data entry follows at 0x48.
    b.u32(Bytes::Data(ResourceDir) + 20, 0x80000018);
    b.u16(Bytes::Data(ResourceDir) + 0x18 + 14, 1);
    b.u32(Bytes::Data(ResourceDir) + 0x18 + 16, 1);
    b.u32(Bytes::Data(ResourceDir) + 0x18 + 20, 0x80000030);
    b.u16(Bytes::Data(ResourceDir) + 0x30 + 14, 1);
    b.u32(Bytes::Data(ResourceDir) + 0x30 + 16, 0x409);
    // No top bit: the third level leads to a data entry.
    b.u32(Bytes::Data(ResourceDir) + 0x30 + 20, 0x48);
    // Unlike the offsets in the directories above, the data entry holds an RVA.
    b.u32(Bytes::Data(ResourceDir) + 0x48, VersionBlock);
    // 40 bytes up to the end of the padded key, plus 52 bytes of fixed file information.
    b.u32(Bytes::Data(ResourceDir) + 0x4C, 92);
    b.u16(Bytes::Data(VersionBlock), 92);
    b.u16(Bytes::Data(VersionBlock) + 2, 52);
    // The key starts at 6 and takes 15 characters of 2 bytes; its terminator ends at 38, and
    // alignment to 4 puts the fixed information at 40.
    const std::u16string key = u"VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i)
        b.u16(Bytes::Data(VersionBlock) + 6 + 2 * static_cast<std::uint32_t>(i), key[i]);
    b.u32(Bytes::Data(VersionBlock) + 40, 0xFEEF04BD);
    // The file version is 8 bytes into the fixed information, two parts to a dword: 1.0, then
    // 13.60.
    b.u32(Bytes::Data(VersionBlock) + 48, (1u << 16) | 0);
    b.u32(Bytes::Data(VersionBlock) + 52, (13u << 16) | 60);
    b.u32(Bytes::Data(VersionBlock) + 56, (1u << 16) | 13);  // the product version, not used
    return b;
}

// Reads everything the checker reads of an image; a PeFormatError when it is malformed.
void ReadAll(const std::vector<std::uint8_t>& bytes)
{
    // The results are dropped: callers look only at whether a PeFormatError comes out.
    const PeImage image = ParsePeImage(bytes);
    ReadExports(image);
    ReadImports(image);
    ReadFileVersion(image);
}

}  // namespace

TEST(PeReader, HeadersAndSections)
{
    const PeImage image = ParsePeImage(HandMadeDll().data);
    EXPECT_EQ(image.machine, PeMachineI386);
    EXPECT_NE(image.characteristics & PeCharacteristicDll, 0);
    EXPECT_EQ(image.imageBase, ImageBase);
    EXPECT_EQ(image.sizeOfImage, 0x3000u);
    ASSERT_EQ(image.sections.size(), 2u);
    EXPECT_EQ(image.sections[0].name, ".text");
    EXPECT_TRUE(image.sections[0].executable());
    EXPECT_EQ(image.sections[1].name, ".rdata");
    EXPECT_FALSE(image.sections[1].executable());
}

TEST(PeReader, RvaToFileOffset)
{
    const PeImage image = ParsePeImage(HandMadeDll().data);
    // An offset is expected only when all size bytes are in one mapped part of the file: 0x1005
    // gives 0x1005 - 0x1000 + 0x200 = 0x205. The smaller of the two section sizes is the limit, so
    // .text ends at 0x1100, its size in memory, and .rdata at 0x2600, its size in the file. For
    // 0xFFFFFFFE a 32-bit sum with the size wraps to 2, which would look like an address in the
    // headers.
    struct Case {
        std::uint32_t rva, size;
        std::optional<std::uint32_t> offset;
    } cases[] = {
        {0x10, 4, 0x10},              // the headers
        {0x1005, 4, TextRaw + 5},
        {0x10FC, 4, TextRaw + 0xFC},  // the last bytes of .text in memory
        {0x10FE, 4, std::nullopt},    // running out of .text
        {0x1800, 1, std::nullopt},    // between the sections
        {0x25FC, 4, DataRaw + 0x5FC},
        {0x25FE, 4, std::nullopt},    // beyond the file's bytes of .rdata
        {0x2700, 1, std::nullopt},    // .rdata in memory only
        {0x3000, 1, std::nullopt},
        {0xFFFFFFFE, 4, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileOffsetOf(image, c.rva, c.size), c.offset) << Hex(c.rva);
    EXPECT_EQ(ReadDwordAt(image, 0x1001), 0x0Bu);
    EXPECT_EQ(ReadByteAt(image, 0x1010), 0xFFu);
    // Sections are found by their size in memory, so 0x2700 belongs to .rdata although the file
    // has no byte for it.
    EXPECT_EQ(SectionOf(image, 0x2700)->name, ".rdata");
    EXPECT_EQ(SectionOf(image, 0x1800), nullptr);
}

TEST(PeReader, ExportsByOrdinalAndName)
{
    const PeExports exports = ReadExports(ParsePeImage(HandMadeDll().data));
    EXPECT_EQ(exports.moduleName, "test.dll");
    EXPECT_EQ(ExportedAt(exports, 100), 0x1000u);
    EXPECT_EQ(ExportedAt(exports, 101), std::nullopt);  // a gap in the address table
    EXPECT_EQ(ExportedAt(exports, 102), 0x1020u);
    // 99 and 103 are the nearest ordinals outside the table's 100 to 102.
    EXPECT_EQ(ExportedAt(exports, 99), std::nullopt);
    EXPECT_EQ(ExportedAt(exports, 103), std::nullopt);
    EXPECT_EQ(OrdinalOfName(exports, "Routine"), 102u);
    EXPECT_EQ(OrdinalOfName(exports, "Other"), std::nullopt);
}

TEST(PeReader, ImportsByOrdinalAndByNameWithTheirSlots)
{
    const PeImports imports = ReadImports(ParsePeImage(HandMadeDll().data));
    ASSERT_EQ(imports.modules, std::vector<std::string>{"other.dll"});
    ASSERT_EQ(imports.routines.size(), 2u);
    EXPECT_TRUE(imports.routines[0].byOrdinal);
    EXPECT_EQ(imports.routines[0].ordinal, 7);
    EXPECT_EQ(imports.routines[0].slot, 0x2340u);
    EXPECT_EQ(Describe(imports.routines[0]), "other.dll ordinal 7");
    EXPECT_FALSE(imports.routines[1].byOrdinal);
    EXPECT_EQ(imports.routines[1].name, "Named");
    EXPECT_EQ(Describe(*ImportAtSlot(imports, 0x2344)), "other.dll Named");
    // 0x2348 is the slot table's closing zero, not an import.
    EXPECT_EQ(ImportAtSlot(imports, 0x2348), nullptr);
}

TEST(PeReader, FileVersionFromTheFixedFileInformation)
{
    const std::optional<FileVersion> version = ReadFileVersion(ParsePeImage(HandMadeDll().data));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), "1.0.13.60");
}

TEST(PeReader, NoDirectoriesMeansNothingExportedImportedOrVersioned)
{
    Bytes b = HandMadeDll();
    // Only the RVAs are cleared. The sizes stay, so an RVA of 0 alone must mean that the directory
    // is absent.
    for (std::uint32_t i = 0; i < 3; ++i)
        b.u32(OptionalHeader + 96 + 8 * i, 0);
    const PeImage image = ParsePeImage(b.data);
    EXPECT_EQ(ExportedAt(ReadExports(image), 100), std::nullopt);
    EXPECT_TRUE(ReadImports(image).modules.empty());
    EXPECT_EQ(ReadFileVersion(image), std::nullopt);
}

TEST(PeReader, SpoiledFieldsAreRefused)
{
    // Some values are chosen for the check they reach. Name index 3 is one past the table's
    // entries 0 to 2. Export directory 0x2FF0 is below the image size of 0x3000 but in no section.
    // Resource value 0x80007000 keeps the subdirectory bit and points far outside; 0x48 without
    // that bit ends the tree a level early, and 0x80000000 leads from the language level back to
    // the root.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"no MZ", [](Bytes& b) { b.data[0] = 'X'; }},
        {"PE header beyond the file", [](Bytes& b) { b.u32(0x3C, 0x10000); }},
        {"PE header at the very end", [](Bytes& b) { b.u32(0x3C, 0xFFFFFFFE); }},
        {"no PE signature", [](Bytes& b) { b.data[0x41] = 'X'; }},
        {"a 64-bit image", [](Bytes& b) { b.u16(OptionalHeader, 0x20B); }},
        {"optional header too short", [](Bytes& b) { b.u16(0x54, 20); }},
        {"implausible section count", [](Bytes& b) { b.u16(0x46, 0xFFFF); }},
        {"section table beyond the file", [](Bytes& b) { b.u16(0x54, 0xFFF0); }},
        {"export address table outside", [](Bytes& b) { b.u32(Bytes::Data(ExportDir) + 28, 0x9000); }},
        {"export module name outside", [](Bytes& b) { b.u32(Bytes::Data(ExportDir) + 12, 0x8FFFFFFF); }},
        {"huge export count", [](Bytes& b) { b.u32(Bytes::Data(ExportDir) + 20, 0x7FFFFFFF); }},
        {"export name of an address not there", [](Bytes& b) { b.u16(Bytes::Data(0x2060), 3); }},
        {"export name without end", [](Bytes& b) { std::fill(b.data.begin() + Bytes::Data(0x2110), b.data.end(), 'A'); }},
        {"export directory outside", [](Bytes& b) { b.u32(OptionalHeader + 96, 0x2FF0); }},
        {"imported module name outside", [](Bytes& b) { b.u32(Bytes::Data(ImportDir) + 12, 0x4000); }},
        {"import lookup entry outside", [](Bytes& b) { b.u32(Bytes::Data(ImportDir), 0x25FE); }},
        {"imported routine name outside", [](Bytes& b) { b.u32(Bytes::Data(0x2304), 0x7FFFFFF0); }},
        {"import directory without end", [](Bytes& b) { std::fill(b.data.begin() + Bytes::Data(ImportDir), b.data.end(), 0x21); }},
        {"resource directory outside", [](Bytes& b) { b.u32(Bytes::Data(ResourceDir) + 20, 0x80007000); }},
        {"version resource too shallow", [](Bytes& b) { b.u32(Bytes::Data(ResourceDir) + 0x18 + 20, 0x48); }},
        {"version resource too deep", [](Bytes& b) { b.u32(Bytes::Data(ResourceDir) + 0x30 + 20, 0x80000000); }},
        {"huge resource entry count", [](Bytes& b) { b.u16(Bytes::Data(ResourceDir) + 12, 0xFFFF); }},
        {"version block outside", [](Bytes& b) { b.u32(Bytes::Data(ResourceDir) + 0x48, 0x2FFC); }},
        {"version block without its key", [](Bytes& b) { b.u16(Bytes::Data(VersionBlock) + 6, 'X'); }},
    };
    for (const Case& c : cases) {
        // A fresh image for each case, so that a refusal comes from this one change.
        Bytes b = HandMadeDll();
        c.spoil(b);
        EXPECT_THROW(ReadAll(b.data), PeFormatError) << c.what;
    }
}

TEST(PeReader, EveryCutOfTheFileIsReadOrRefusedWithoutReadingPastIt)
{
    const std::vector<std::uint8_t> whole = HandMadeDll().data;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A vector of its own, so the bytes behind the cut are not there to be read unnoticed.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // Being read and being refused are both fine here, but only PeFormatError counts as a
        // refusal; another exception escapes and fails the test.
        try {
            ReadAll(cut);
            // Read whole: nothing the reader needs was cut away.
            EXPECT_GE(size, DataRaw) << "a cut without the data section was read";
            // A cut that is accepted must still give the right version, not one made of missing
            // bytes.
            EXPECT_EQ(ReadFileVersion(ParsePeImage(cut))->text(), "1.0.13.60") << size;
        } catch (const PeFormatError&) {
        }
    }
}
