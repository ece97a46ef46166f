#include "stash_fixture.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/modules.h"
#include "stash/save_file.h"

namespace {
constexpr char SaveFolderName[] = "stash-test-saves";
}

std::string StashTest::Folder() { return std::string(SaveFolderName) + "\\"; }

void StashTest::SetUp()
{
    world::Bind();
    CreateDirectoryA(SaveFolderName, nullptr);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((Folder() + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // RemoveDirectoryA removes only empty subfolders; the test for a leading dot passes
            // over "." and "..".
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((Folder() + found.cFileName).c_str());
            else if (found.cFileName[0] != '.')
                RemoveDirectoryA((Folder() + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    world::SetSaveFolder(Folder());
    // Taken last, so blocks the world itself holds after binding do not count as a test's leak.
    PoolBaseline = world::LiveBlocks();
}

void StashTest::TearDown()
{
    // Must precede the counts: characters still alive would show as leaked blocks.
    world::FreeCharacters();
    EXPECT_EQ(world::LiveBlocks(), PoolBaseline);
    EXPECT_EQ(world::LiveFogBlocks(), 0);
    EXPECT_EQ(world::BadFrees(), 0);
    EXPECT_EQ(world::BadWrites(), 0);
}

Bytes StashTest::EmptyImage() { return {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0}; }

UnitAny* StashTest::Loaded(const char* name, const Bytes& image, DWORD* result)
{
    UnitAny* character = world::NewCharacter(name);
    const DWORD loaded = LoadExtendedSaveFile(character, image.data(), static_cast<DWORD>(image.size()));
    if (result)
        *result = loaded;
    else
        EXPECT_EQ(loaded, 0u);
    return character;
}

Bytes StashTest::Built(UnitAny* character, DWORD bufferSize, bool* built)
{
    void* pool = CharPool(character);
    BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, bufferSize, __FILE__, __LINE__, 0));
    DWORD position = 0;
    // The buffer goes in by address and is read again afterwards, so the copy and the free below
    // use whichever block the call left there.
    const bool ok = BuildExtendedSaveFile(character, &buffer, &bufferSize, &position);
    if (built)
        *built = ok;
    else
        EXPECT_TRUE(ok);
    Bytes image(buffer, buffer + position);
    Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
    return image;
}

UnitAny* StashTest::Give(UnitAny* character, std::uint32_t serial, BYTE x, BYTE y, BYTE page, WORD classId)
{
    UnitAny* item = world::NewItem(serial, classId);
    EXPECT_TRUE(world::Put(character, item, {page, x, y})) << "serial " << serial;
    return item;
}

void StashTest::GrowRow(UnitAny* character, DWORD count)
{
    DWORD have = 0;
    for (Stash* page = Data(character)->selfStash; page; page = page->nextStash)
        ++have;
    for (; have < count; ++have)
        NewStash(character, 0);
}

std::vector<std::uint32_t> StashTest::SerialsOnPage(UnitAny* character, Stash* page)
{
    std::vector<std::uint32_t> serials;
    // Page ids start at 0 in both rows, so the row is compared too; otherwise personal page 0
    // would also report the items of shared page 0.
    for (const auto& item : world::Census(character))
        if (item.second.holder == world::Holder::StashPage && item.second.pageId == page->id &&
            item.second.row == (page->flags & StashShared))
            serials.push_back(item.first);
    return serials;
}

Bytes StashTest::ReadFile(const std::string& path)
{
    // A missing file reads as empty bytes, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void StashTest::WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
