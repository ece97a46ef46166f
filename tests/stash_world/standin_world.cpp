// The stash's test world over the stand-in game's real inventories (standin/README.md): the plug-in's
// D2Common, D2Game and Fog bindings of the stand-in modules loaded in this process, units and items made
// through the stand-in's control module. Three of its routines pass through a thin wrapper: the send to a
// client (to see the update messages) and the game-pool allocation (to fail it on purpose); the game's save
// of all its players (D2SaveGame) is counted, and may be limited to its first calls.
#include <cstring>

#include "features/custom_packets.h"
#include "stash_world.h"
#include "host/modules.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/stash_game_hooks.h"
#include "standin.h"

namespace world {
namespace {

std::vector<Sent> Messages;
std::vector<UnitAny*> Characters;
std::string Folder = ".\\";
long FailAfter = -1;
std::uint32_t NextId = 0x1000;
decltype(D2Game::D2SendPacketToClient) GameSend = nullptr;
decltype(Fog::D2AllocMem) GameAlloc = nullptr;
decltype(D2Game::D2SaveGame) GameSaveGame = nullptr;
long RealSavesLeft = -1;
long SavesAsked = 0;

void __fastcall RecordingSend(NetClient* client, const void* data, DWORD size)
{
    if (size == sizeof(CustomPacket)) {
        CustomPacket packet;
        std::memcpy(&packet, data, sizeof packet);
        char name[PageNameBytes + 1];
        CustomPacketPageName(reinterpret_cast<const BYTE*>(&packet), name);
        Messages.push_back({packet.subtype, packet.param1, packet.param2, packet.param3,
                            packet.subtype == 26 ? std::string(name) : std::string()});
    }
    GameSend(client, data, size);
}

void* __fastcall FailingAlloc(void* pool, DWORD size, const char* file, DWORD line, DWORD flags)
{
    if (FailAfter == 0)
        return nullptr;
    if (FailAfter > 0)
        --FailAfter;
    return GameAlloc(pool, size, file, line, flags);
}

void __fastcall CountingSaveGame(GameStruct* game)
{
    ++SavesAsked;
    if (RealSavesLeft == 0)
        return;
    if (RealSavesLeft > 0)
        --RealSavesLeft;
    GameSaveGame(game);
}

void* GamePool() { return RecordField<void*>(standin_game(), 0x1C); }

constexpr DWORD GamePlayerDataSize = 0x16C;  // what D2Common asks of Fog for a player's data

}  // namespace

void Bind()
{
    static bool bound = false;
    if (!bound) {
        D2Common::Init();
        D2Game::Init();
        Fog::Init();
        GameSend = D2Game::D2SendPacketToClient;
        GameAlloc = Fog::D2AllocMem;
        GameSaveGame = D2Game::D2SaveGame;
        D2Game::D2SendPacketToClient = RecordingSend;
        Fog::D2AllocMem = FailingAlloc;
        D2Game::D2SaveGame = CountingSaveGame;
        bound = true;
    }
    Reset();
}

void FreeCharacters()
{
    while (!Characters.empty())
        FreeCharacter(Characters.back());
}

void Reset()
{
    FreeCharacters();
    standin_reset_world();
    standin_set_game_flag(1);
    standin_set_save_folder(Folder.c_str());
    Messages.clear();
    FailAfter = -1;
    RealSavesLeft = -1;
    SavesAsked = 0;
}

GameStruct* Game() { return static_cast<GameStruct*>(standin_game()); }

UnitAny* NewCharacter(const char* name)
{
    UnitAny* unit = static_cast<UnitAny*>(standin_add_unit(STANDIN_UNIT_PLAYER, 0, NextId++));
    // Its data record made as the game makes it through the stash's allocation hook (never failed here:
    // a test's failing allocations are its own steps'), so that it carries the extension.
    const long failAfter = FailAfter;
    FailAfter = -1;
    void* data = AllocPlayerData(GamePool(), GamePlayerDataSize, __FILE__, __LINE__, 0);
    FailAfter = failAfter;
    if (data)
        *reinterpret_cast<void**>(reinterpret_cast<BYTE*>(unit) + unit_record::Data) = data;
    standin_set_player_name(unit, name);
    standin_set_net_client(unit, standin_net_client(0));
    Characters.push_back(unit);
    return unit;
}

UnitAny* NewHireling(UnitAny* character)
{
    KillHireling(character);
    UnitAny* hireling = static_cast<UnitAny*>(standin_add_unit(STANDIN_UNIT_MONSTER, 0, NextId++));
    standin_set_hireling(character, hireling);
    return hireling;
}

// The hireling goes with what it holds, as the game frees a hireling that leaves.
void KillHireling(UnitAny* character)
{
    if (void* hireling = standin_hireling(character))
        standin_free_unit(hireling);
}

// As the game keeps a dead hireling: the unit and its items stay, marked dead, until it is revived.
void HirelingDies(UnitAny* character)
{
    if (void* hireling = standin_hireling(character))
        standin_set_hireling_dead(hireling, 1);
}

UnitAny* NewItem(std::uint32_t serial, WORD classId)
{
    standin_item item{};
    item.has_position = 1;
    item.serial = serial;
    return static_cast<UnitAny*>(standin_add_item(classId, NextId++, &item));
}

bool Put(UnitAny* unit, UnitAny* item, Place place)
{
    return standin_inv_add(standin_inventory_of(unit), item, place.x, place.y, place.page) != 0;
}

void PutOnCursor(UnitAny* unit, UnitAny* item) { standin_set_cursor_item(standin_inventory_of(unit), item); }

// The game's end of a character: the items of its pages (which the plug-in keeps off the inventory) and
// the plug-in's rows, its hireling, then the character with its inventory and cursor.
void FreeCharacter(UnitAny* character)
{
    if (StashPlayerData* stash = GetStashData(character)) {
        for (Stash* row : {stash->selfStash, stash->sharedStash})
            for (Stash* page = row; page; page = page->nextStash) {
                for (UnitAny* item = page->ptListItem; item;) {
                    UnitAny* next = static_cast<UnitAny*>(standin_next_item(item));
                    standin_free_unit(item);
                    item = next;
                }
                page->ptListItem = nullptr;
            }
        ReleaseStashRows(character);
        ForgetKeptHirelingItems(character);
    }
    KillHireling(character);
    if (void* data = RecordField<void*>(character, unit_record::Data); data && !standin_player_data_inline(character))
        FreePlayerData(GamePool(), data, __FILE__, __LINE__, 0);
    standin_free_unit(character);
    for (auto at = Characters.begin(); at != Characters.end(); ++at)
        if (*at == character) {
            Characters.erase(at);
            break;
        }
}

void FreeItem(UnitAny* item) { standin_free_unit(item); }

std::uint32_t Serial(UnitAny* item) { return standin_item_serial(item); }
Place PlaceOf(UnitAny* item)
{
    BYTE* data = RecordField<BYTE*>(item, 0x14);
    BYTE* position = RecordField<BYTE*>(item, 0x2C);
    return {data[0x45], static_cast<BYTE>(position ? RecordField<DWORD>(position, 0x0C) : 0),
            static_cast<BYTE>(position ? RecordField<DWORD>(position, 0x10) : 0)};
}
bool Placed(UnitAny* item) { return standin_item_placed(item) != 0; }
BYTE NodePage(UnitAny* item) { return RecordField<BYTE*>(item, 0x14)[0x69]; }
void SetNodePage(UnitAny* item, BYTE page) { RecordField<BYTE*>(item, 0x14)[0x69] = page; }

std::pair<int, int> Size(WORD classId)
{
    uint32_t width = 1, height = 1;
    standin_item_size(classId, &width, &height);
    return {static_cast<int>(width), static_cast<int>(height)};
}

std::pair<int, int> Grid(BYTE page)
{
    uint32_t width = 0, height = 0;
    if (!standin_page_grid(page, &width, &height))
        return {0, 0};
    return {static_cast<int>(width), static_cast<int>(height)};
}

long LiveBlocks() { return static_cast<long>(standin_pool_live(GamePool())); }
long LiveFogBlocks() { return static_cast<long>(standin_pool_live(STANDIN_FOG_MEMORY)); }
long BadFrees() { return static_cast<long>(standin_pool_bad_frees()); }
long BadWrites() { return static_cast<long>(standin_pool_bad_writes()); }
void FailPoolAfter(long n) { FailAfter = n; }
void LimitGameSaves(long real) { RealSavesLeft = real; }
long GameSavesAsked() { return SavesAsked; }
std::vector<Sent>& SentMessages() { return Messages; }
void SetSaveFolder(const std::string& folder)
{
    Folder = folder;
    standin_set_save_folder(Folder.c_str());
}
const std::string& SaveFolder() { return Folder; }

int EncodeItem(UnitAny* item, BYTE* buffer, DWORD size)
{
    return static_cast<int>(standin_encode_item(item, buffer, size));
}

}  // namespace world
