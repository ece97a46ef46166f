// velmora-stash-commands: random command words from 8 clients into HandleStashCommand, mixed with save ->
// load round trips of their characters, in the stand-in game's own inventories (tests/stash_world). Each
// client's update messages are played into a mirror character of its own, as its client would. Checked
// after every word: no row of a character or of a mirror past the page cap, no page name longer than the
// command text (15) or the update message (19) allows, at most one half-sent command state per character,
// every item of a character still there exactly once, the client's current page the server's once it has
// been told of one; at the end, no game-pool block left live.
// Most words are played against a shorter shared row (ShortSharedRowCap: every check walks the rows, and
// rows of the real cap's 918,500 pages would make a long run last hours); then two clients take the shared
// row to the real cap and play its edges and random words there, with a round trip of that row.
// Deterministic: the same words on every run.
//
//   velmora-stash-commands [--short] [--words N]
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "features/custom_packet_dispatch.h"
#include "features/custom_packets.h"
#include "stash_world.h"
#include "standin.h"
#include "host/modules.h"
#include "item_census.h"
#include "stash/page_cap.h"
#include "stash/page_updates.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/stash_commands.h"
#include "stash_proof.h"

using stashproof::Fail;
using stashproof::Rng;

namespace {

constexpr int Clients = 8;
constexpr DWORD ShortSharedRowCap = 600;  // past the personal row's cap, reached by page numbers near 0x200
constexpr long RealGameSaves = 40;  // the saves of every player the stand-in's D2SaveGame really makes
constexpr std::size_t UnitIdOffset = 0x0C;

struct Client {
    UnitAny* hero = nullptr;
    UnitAny* mirror = nullptr;  // the client's own view of its pages, built from the update messages
    std::set<std::uint32_t> serials;
    std::string name;
};

Client Clients_[Clients];
UnitAny* LocalPlayer = nullptr;
DWORD NextUnitId = 1;
std::uint32_t NextSerial = 1;

std::uint64_t Words = 0, Handled = 0, GameWords = 0, RoundTrips = 0, UpdatesPlayed = 0, ItemsChecked = 0;
std::uint64_t ByCode[256];
std::uint64_t MirrorsFollowing = 0, CapEdgeWords = 0;
std::string LastWord;
DWORD LongestSelfRow = 0, LongestSharedRow = 0, LongestMirrorRow = 0;

void GiveUnitId(UnitAny* unit)
{
    const DWORD id = NextUnitId++;
    std::memcpy(reinterpret_cast<BYTE*>(unit) + UnitIdOffset, &id, sizeof id);
}

UnitAny* LoadedCharacter(const std::string& name, const BYTE* image, DWORD size)
{
    UnitAny* unit = world::NewCharacter(name.c_str());
    GiveUnitId(unit);
    if (LoadExtendedSaveFile(unit, image, size))
        Fail(name + ": an image did not load");
    return unit;
}

const BYTE EmptyImage[] = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0};

void PlayUpdates(Client& c);

// A client entering the game: it knows no page until the server tells it of its current one.
void NewMirror(Client& c)
{
    if (c.mirror)
        world::FreeCharacter(c.mirror);
    c.mirror = world::NewCharacter(c.name.c_str());
    GiveUnitId(c.mirror);
    world::SentMessages().clear();
    UpdateClient(c.hero);
    PlayUpdates(c);
}

void Start(Client& c, int index, Rng& rng)
{
    c.name = std::string("Fuzz") + static_cast<char>('A' + index);
    c.hero = LoadedCharacter(c.name, EmptyImage, sizeof EmptyImage);
    const int items = 4 + static_cast<int>(rng.Below(8));
    for (int i = 0; i < items; ++i) {
        UnitAny* item = world::NewItem(NextSerial, static_cast<WORD>(rng.Chance(50) ? 0 : 10 + rng.Below(6)));
        const BYTE page = rng.Chance(75) ? world::StashPage : world::InventoryPage;
        const auto grid = world::Grid(page);
        bool placed = false;
        for (int attempt = 0; attempt < 20 && !placed; ++attempt)
            placed = world::Put(c.hero, item, {page, static_cast<BYTE>(rng.Below(static_cast<std::uint32_t>(grid.first))),
                                              static_cast<BYTE>(rng.Below(static_cast<std::uint32_t>(grid.second)))});
        if (placed) {
            c.serials.insert(NextSerial);
            ++NextSerial;
        } else {
            world::FreeItem(item);
        }
        if (rng.Chance(30))
            NextPage(c.hero);  // items spread over a few pages
    }
    world::SentMessages().clear();
    NewMirror(c);
}

// A word as a client could send it: mostly the stash's codes with arguments that reach the interesting
// places (text characters, small and large page numbers), sometimes anything at all.
DWORD RandomWord(Rng& rng)
{
    if (rng.Chance(5))
        return static_cast<DWORD>(rng.Next());
    const BYTE code = static_cast<BYTE>(25 + rng.Below(27));
    BYTE argument;
    switch (rng.Below(4)) {
    case 0: argument = 0; break;
    case 1: argument = static_cast<BYTE>(rng.Below(3)); break;  // page numbers near 0x100 and 0x12C
    case 2: argument = static_cast<BYTE>(0x20 + rng.Below(0x5F)); break;
    default: argument = static_cast<BYTE>(rng.Next()); break;
    }
    return code | static_cast<DWORD>(argument) << 8;
}

// Plays the update messages the last word made into the client's mirror, as its message handling would.
void PlayUpdates(Client& c)
{
    LocalPlayer = c.mirror;
    for (const world::Sent& sent : world::SentMessages()) {
        CustomPacket packet = MakeCustomPacket(sent.subtype, 0, sent.w18, sent.w1C, sent.w20);
        if (sent.subtype == 26) {
            packet.param1 = packet.param2 = packet.param3 = 0;
            std::memcpy(reinterpret_cast<BYTE*>(&packet) + PageNameOffset, sent.text.data(),
                        sent.text.size() < PageNameBytes ? sent.text.size() : PageNameBytes);
        }
        if (DispatchCustomPacket(reinterpret_cast<const BYTE*>(&packet)) != 1)
            Fail("an update message was not the plug-in's");
        ++UpdatesPlayed;
    }
    world::SentMessages().clear();
}

void RoundTrip(Client& c)
{
    void* pool = CharPool(c.hero);
    DWORD size = 0x40000;
    BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, size, __FILE__, __LINE__, 0));
    DWORD position = 0;
    if (!BuildExtendedSaveFile(c.hero, &buffer, &size, &position)) {
        Fail(c.name + ": the image could not be built");
    } else {
        UnitAny* fresh = LoadedCharacter(c.name, buffer, position);
        ForgetHalfSentCommandOfCharacter(c.hero);  // as the release of its player data does
        world::FreeCharacter(c.hero);
        c.hero = fresh;
        NewMirror(c);
    }
    Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
    ++RoundTrips;
}

void CheckRows(const Client& c, UnitAny* unit, bool mirror, std::uint64_t word)
{
    StashPlayerData* data = GetStashData(unit);
    if (!data)
        return;
    const std::size_t longestName = mirror ? PageNameBytes - 1 : StashTextLength;
    for (DWORD shared : {0u, 1u}) {
        Stash* head = shared ? data->sharedStash : data->selfStash;
        const DWORD count = RowPageCount(head);
        if (count > RowPageCap(shared))
            Fail(c.name + (mirror ? " (client)" : "") + ": row " + std::to_string(shared) + " holds " +
                 std::to_string(count) + " pages after word " + std::to_string(word));
        DWORD& longest = mirror ? LongestMirrorRow : (shared ? LongestSharedRow : LongestSelfRow);
        if (count > longest)
            longest = count;
        for (Stash* page = head; page; page = page->nextStash)
            if (page->name && std::strlen(page->name) > longestName)
                Fail(c.name + ": a page name of " + std::to_string(std::strlen(page->name)) + " characters");
    }
}

void Check(const Client& c, std::uint64_t word)
{
    long duplicates = 0;
    const auto census = world::Census(c.hero, &duplicates);
    if (duplicates)
        Fail(c.name + ": " + std::to_string(duplicates) + " items held twice after word " + std::to_string(word));
    std::set<std::uint32_t> found;
    for (const auto& item : census)
        found.insert(item.first);
    if (found != c.serials)
        Fail(c.name + ": " + std::to_string(found.size()) + " items where " + std::to_string(c.serials.size()) +
             " were given, after word " + std::to_string(word));
    ItemsChecked += census.size();
    CheckRows(c, c.hero, false, word);
    CheckRows(c, c.mirror, true, word);
    // Once told of a page, the client's current page is the server's.
    const Stash* seen = GetStashData(c.mirror)->currentStash;
    const Stash* held = GetStashData(c.hero)->currentStash;
    if (seen && (!held || seen->id != held->id || (seen->flags & StashShared) != (held->flags & StashShared)))
        Fail(c.name + ": the client shows page " + std::to_string(seen->id) + " of row " +
             std::to_string(seen->flags & StashShared) + ", the server " +
             (held ? std::to_string(held->id) + " of row " + std::to_string(held->flags & StashShared) : "none") +
             ", after word " + std::to_string(word) + " (" + LastWord + ")");
    if (seen)
        ++MirrorsFollowing;
    if (HalfSentCommandsInUse() > Clients)
        Fail("half-sent command states for " + std::to_string(HalfSentCommandsInUse()) + " characters");
}

// One word into the server, its update messages into the client's mirror.
void Play(Client& c, DWORD word)
{
    const BYTE code = static_cast<BYTE>(word & 0xFF);
    const DWORD expected = (code >= 25 && code <= 51 && code != 35) ? 1 : 0;
    const DWORD result = HandleStashCommand(c.hero, word);
    char text[64];
    std::snprintf(text, sizeof text, "0x%04lX, %zu updates", word, world::SentMessages().size());
    LastWord = text;
    if (result != expected)
        Fail("word " + std::to_string(word) + " answered " + std::to_string(result));
    ++Words;
    ++ByCode[code];
    (result ? Handled : GameWords) += 1;
    PlayUpdates(c);
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t words = 1200000, capWords = 2000;
    bool capRoundTrip = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--short")) {
            words = 60000;
            capWords = 10;
            capRoundTrip = false;
        }
        else if (!std::strcmp(argv[i], "--words") && i + 1 < argc)
            words = std::strtoull(argv[++i], nullptr, 10);
    }
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    world::SetSaveFolder(".\\");
    // The stand-in's D2SaveGame writes every character's files: the first saves the stash asks for (its
    // command 36) run so, the rest are counted, or the run would be the disk's.
    world::LimitGameSaves(RealGameSaves);
    D2Client::ptPlayerClient = &LocalPlayer;
    SetMultiPageStashInstalled(true);
    const long baseline = world::LiveBlocks();
    Rng rng{13};
    for (int i = 0; i < Clients; ++i)
        Start(Clients_[i], i, rng);

    SharedRowPageCapInForce = ShortSharedRowCap;
    for (std::uint64_t n = 0; n < words; ++n) {
        Client& c = Clients_[rng.Below(Clients)];
        if (rng.Chance(1) && rng.Chance(20))
            RoundTrip(c);
        else
            Play(c, RandomWord(rng));
        Check(c, n);
    }
    // The real cap: two clients' shared rows taken to it, its edges asked for, random words on the long row.
    SharedRowPageCapInForce = SharedPagesPerRowCap;
    for (int k = 0; k < 2; ++k) {
        Client& c = Clients_[k];
        // a swap with shared page `number`, from whichever row the client is on
        const auto swapTo = [&](DWORD number) {
            const bool onShared = GetStashData(c.hero)->currentStash->flags & StashShared;
            const DWORD swapCode = onShared ? CmdSwapSameRow : CmdSwapOtherRow;
            Play(c, static_cast<DWORD>(CmdSwapByte3) | (number >> 24) << 8);
            Play(c, static_cast<DWORD>(CmdSwapByte2) | (number >> 16 & 0xFF) << 8);
            Play(c, static_cast<DWORD>(CmdSwapByte1) | (number >> 8 & 0xFF) << 8);
            Play(c, swapCode | (number & 0xFF) << 8);
            Check(c, words);
        };
        swapTo(SharedPagesPerRowCap - 1);  // the row made to reach its last page
        if (RowPageCount(GetStashData(c.hero)->sharedStash) != SharedPagesPerRowCap)
            Fail(c.name + ": a swap with the last page did not make the row reach the cap");
        swapTo(SharedPagesPerRowCap);  // past it: refused
        for (BYTE code : {CmdLastNonEmptyPage, CmdNextPage, CmdInsertPage, CmdNextIndex, CmdNextMainIndex,
                          CmdDeletePage, CmdInsertPage, CmdInsertPage}) {
            Play(c, code);
            Check(c, words);
        }
        for (std::uint64_t n = 0; n < capWords; ++n) {
            Play(c, RandomWord(rng));
            Check(c, words + n);
        }
        if (capRoundTrip)
            RoundTrip(c);
        Check(c, words + capWords);
        CapEdgeWords += capWords + 16;
    }

    for (Client& c : Clients_) {
        world::FreeCharacter(c.hero);
        world::FreeCharacter(c.mirror);
    }
    ForgetAllHalfSentCommands();
    if (world::LiveBlocks() != baseline)
        Fail(std::to_string(world::LiveBlocks() - baseline) + " game-pool blocks left live");
    if (world::BadFrees())
        Fail(std::to_string(world::BadFrees()) + " frees of blocks that were not live");

    std::printf("velmora-stash-commands: %llu command words from %d clients (%llu the stash's, %llu the game's), "
                "%llu save -> load round trips\n",
                static_cast<unsigned long long>(Words), Clients, static_cast<unsigned long long>(Handled),
                static_cast<unsigned long long>(GameWords), static_cast<unsigned long long>(RoundTrips));
    std::printf("  update messages played into the clients %llu, item positions checked %llu, requests refused "
                "(logged up to %u lines a second per peer) %u\n",
                static_cast<unsigned long long>(UpdatesPlayed), static_cast<unsigned long long>(ItemsChecked),
                StashRefusalLinesPerSecond, StashRefusalCount());
    std::printf("  a client's current page checked against the server's %llu times\n",
                static_cast<unsigned long long>(MirrorsFollowing));
    std::printf("  longest rows: personal %lu, shared %lu, a client's %lu (caps %lu personal, %lu shared; %lu shared "
                "for all but the last %llu words)\n",
                LongestSelfRow, LongestSharedRow, LongestMirrorRow, StashPagesPerRowCap, SharedPagesPerRowCap,
                ShortSharedRowCap, static_cast<unsigned long long>(CapEdgeWords));
    std::printf("  words by code:");
    for (int code = 25; code <= 51; ++code)
        std::printf(" %d:%llu", code, static_cast<unsigned long long>(ByCode[code]));
    std::printf("\nfailures: %llu\n", static_cast<unsigned long long>(stashproof::Failures));
    return stashproof::Failures ? 1 : 0;
}
