// The folder's shared stash through Game.exe processes with the stash variant: each kind of character
// (hardcore or softcore, expansion or classic) has its own shared row, the shared pages of files written
// before the shared file existed join it once, and a game that cannot hold its lock leaves it untouched.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_folder.h"
#include "stash_game.h"
#include "stash_life.h"

namespace {

struct Folder : StashGame {
    std::string shared(const std::string& kind) const { return save + "#shared " + kind + ".d2x"; }
};

Folder MakeFolder(const char* name) { return {MakeStashGame(name)}; }

// A character saved by the game alone, its items on the stash page.
void MakeCharacter(const Folder& f, const std::string& name, const char* core, const char* edition,
                   const std::vector<std::uint32_t>& serials)
{
    Args args = f.withoutPlugin(name) + Args{"--set", "character-status", core, edition};
    int x = 0;
    for (std::uint32_t serial : serials) args = args + InvItem("player", 0, serial, 4, x++, 0);
    GameRun run = RunGame(f.dir, args + Args{"--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

// Loaded with the plug-in, the commands played, the items listed, saved and left.
GameRun Play(const Folder& f, const std::string& name, const Args& commands)
{
    GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", name} + commands +
                                     Args{"--run", "list_items", "player", "--save-character", "--end-game"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed("loaded character " + name + ": 0")) << run.output;
    return run;
}

// The serials on the player's current stash page, as the last run listed them.
std::set<std::uint32_t> OnStashPage(const Folder& f)
{
    std::set<std::uint32_t> serials;
    for (const auto& [serial, where] : ListedItems(f.dir + "\\records.jsonl"))
        if (where.rfind("1 chain 4 ", 0) == 0) serials.insert(serial);
    return serials;
}

std::set<std::uint32_t> SerialsOf(const std::vector<SavedPage>& pages)
{
    std::set<std::uint32_t> serials;
    for (const SavedPage& p : pages)
        for (const SavedItem& i : p.items) serials.insert(i.serial);
    return serials;
}

std::vector<std::set<std::uint32_t>> PagesOf(const SharedFile& file)
{
    std::vector<std::set<std::uint32_t>> pages;
    for (const SavedPage& p : file.pages) pages.push_back(SerialsOf({p}));
    return pages;
}

SharedFile SharedOf(const Folder& f, const std::string& kind)
{
    SharedFile file = ParseSharedFile(ReadBytes(f.shared(kind)));
    EXPECT_TRUE(file.ok) << kind << ": " << file.why;
    return file;
}

const char* const kKinds[][3] = {{"softcore", "expansion", "softcore expansion"},
                                 {"hardcore", "expansion", "hardcore expansion"},
                                 {"softcore", "classic", "softcore classic"},
                                 {"hardcore", "classic", "hardcore classic"}};

}  // namespace

// A softcore expansion character puts an item on the shared row; a character of each other kind in the same
// folder reaches for the shared row and finds it empty, its own item going to its kind's file; only a
// character of the same kind takes the item.
TEST(SharedStash, KindsNeverSeeEachOthersSharedItems)
{
    Folder f = MakeFolder("shared_stash_kinds");
    MakeCharacter(f, "Tirana", "softcore", "expansion", {701});
    Play(f, "Tirana", {"--run", "send_command", "51"});  // page 0 and shared page 0 change places
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{});
    ASSERT_EQ(PagesOf(SharedOf(f, "softcore expansion")), (std::vector<std::set<std::uint32_t>>{{701}}));

    for (int k : {1, 2, 3, 0}) {  // the same kind last: it takes the item
        SCOPED_TRACE(kKinds[k][2]);
        const std::string name = std::string("Otro") + static_cast<char>('a' + k);
        const std::uint32_t own = 800 + static_cast<std::uint32_t>(k);
        MakeCharacter(f, name, kKinds[k][0], kKinds[k][1], {own});
        Play(f, name, {"--run", "send_command", "51"});
        EXPECT_EQ(OnStashPage(f), k == 0 ? std::set<std::uint32_t>{701} : std::set<std::uint32_t>{});
        EXPECT_EQ(PagesOf(SharedOf(f, kKinds[k][2])), (std::vector<std::set<std::uint32_t>>{{own}}));
        EXPECT_TRUE(ParseExtendedFile(ReadBytes(f.save + name + ".d2x")).shared.empty());
    }
    // Each kind's file holds its own character's item alone.
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(SerialsOf(SharedOf(f, kKinds[k][2]).pages), std::set<std::uint32_t>{800u + k}) << kKinds[k][2];
}

// Files written by the plug-in before the folder's shared file existed (tests/standin/fixtures): Tirana's own
// file carries shared pages 0 {704} and 1 {702, 701}, Brujo's shared page 0 {801}, Duro's (hardcore) {901}. Each
// row joins its kind's shared file once, in order, and leaves the character's file; every item is in exactly
// one place, and one character takes what another left.
TEST(SharedStash, SharedPagesOfEarlierFilesJoinTheFoldersRowOnce)
{
    Folder f = MakeFolder("shared_stash_migration");
    const std::string fixtures = GameBuildDir() + "\\fixtures\\shared_migration\\";
    for (const char* name : {"Tirana", "Brujo", "Duro"})
        for (const char* ext : {".d2s", ".d2x"}) {
            const std::string file = std::string(name) + ext;
            ASSERT_TRUE(CopyFileA((fixtures + file).c_str(), (f.save + file).c_str(), FALSE)) << fixtures + file;
        }
    ASSERT_EQ(SerialsOf(ParseExtendedFile(ReadBytes(f.save + "Tirana.d2x")).shared), (std::set<std::uint32_t>{701, 702, 704}));

    using Rows = std::vector<std::set<std::uint32_t>>;
    Play(f, "Tirana", {});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{705});
    EXPECT_EQ(PagesOf(SharedOf(f, "softcore expansion")), (Rows{{704}, {701, 702}}));
    Play(f, "Brujo", {});
    Play(f, "Tirana", {});  // a second load adds nothing
    Play(f, "Duro", {});
    EXPECT_EQ(PagesOf(SharedOf(f, "softcore expansion")), (Rows{{704}, {701, 702}, {801}}));
    EXPECT_EQ(PagesOf(SharedOf(f, "hardcore expansion")), (Rows{{901}}));

    // Every item once, across the characters' files and the shared files.
    std::map<std::uint32_t, int> seen;
    auto count = [&](const std::set<std::uint32_t>& serials) {
        for (std::uint32_t s : serials) ++seen[s];
    };
    for (const char* name : {"Tirana", "Brujo", "Duro"}) {
        const ExtendedFile file = ParseExtendedFile(ReadBytes(f.save + name + ".d2x"));
        EXPECT_TRUE(file.ok) << name << ": " << file.why;
        EXPECT_TRUE(file.shared.empty()) << name << " still carries shared pages";
        count(SerialsOf(file.personal));
        count(SerialsOf({SavedPage{0, "", file.inventory}}));
    }
    count(SerialsOf(SharedOf(f, "softcore expansion").pages));
    count(SerialsOf(SharedOf(f, "hardcore expansion").pages));
    EXPECT_EQ(seen, (std::map<std::uint32_t, int>{{701, 1}, {702, 1}, {703, 1}, {704, 1}, {705, 1}, {801, 1}, {901, 1}}));

    // Brujo takes what Tirana left on shared page 1.
    Play(f, "Brujo", {"--run", "send_command", std::to_string(51 | 1 << 8)});
    EXPECT_EQ(OnStashPage(f), (std::set<std::uint32_t>{701, 702}));
    EXPECT_EQ(PagesOf(SharedOf(f, "softcore expansion")), (Rows{{704}, {}, {801}}));
}

// While another process holds the shared file (here the test itself holds its lock), a game shows the shared
// row as unavailable: the player is told, the swap does not happen, nothing of the shared file is written; the
// character's own items stay with it. Once the lock is free, the same character reaches the shared row.
TEST(SharedStash, AGameWithoutTheLockWritesNothingOfTheSharedFileAndSaysWhy)
{
    Folder f = MakeFolder("shared_stash_lock");
    MakeCharacter(f, "Tirana", "softcore", "classic", {701});
    Play(f, "Tirana", {"--run", "send_command", "51"});
    MakeCharacter(f, "Brujo", "softcore", "classic", {801});
    const Bytes shared = ReadBytes(f.shared("softcore classic"));
    ASSERT_EQ(SerialsOf(ParseSharedFile(shared).pages), std::set<std::uint32_t>{701});

    HANDLE lock = CreateFileA((f.save + "#shared softcore classic.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    GameRun refused = Play(f, "Brujo", {"--run", "send_command", "51"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{801});
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), shared);
    for (const char* ext : {".d2~", ".d2j", ".d2j~"})
        EXPECT_FALSE(FileExists(f.save + "#shared softcore classic" + ext)) << ext;
    EXPECT_EQ(SerialsOf(ParseExtendedFile(ReadBytes(f.save + "Brujo.d2x")).personal), std::set<std::uint32_t>{801});
    std::string told;
    for (const NetMessage& m : refused.messages)
        if (m.direction == "to_client" && !m.bytes.empty() && m.bytes[0] == 0x26)
            told.assign(m.bytes.begin() + 11, m.bytes.end());
    EXPECT_EQ(told.rfind("El cofre compartido est\xE1 abierto en otra partida de esta carpeta", 0), 0u) << told;
    CloseHandle(lock);

    Play(f, "Brujo", {"--run", "send_command", "51"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701});
    EXPECT_EQ(SerialsOf(SharedOf(f, "softcore classic").pages), std::set<std::uint32_t>{801});
}

// A guest joining an open game (a second client there when it loads) never reaches the host's shared file:
// its shared row stays its own, in its extended file.
TEST(SharedStash, AGuestOfAnOpenGameKeepsItsOwnRowAndNeverTheHosts)
{
    Folder f = MakeFolder("shared_stash_guest");
    MakeCharacter(f, "Tirana", "softcore", "classic", {701});
    Play(f, "Tirana", {"--run", "send_command", "51"});
    const Bytes shared = ReadBytes(f.shared("softcore classic"));
    MakeCharacter(f, "Brujo", "softcore", "classic", {801});
    GameRun run = RunGame(f.dir, f.plugin() + Args{"--set", "clients", "2", "--load-character", "Brujo", "--run",
                                                   "send_command", "51", "--run", "list_items", "player",
                                                   "--save-character", "--end-game"});
    ASSERT_TRUE(run.printed("loaded character Brujo: 0")) << run.output;
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{});  // its own shared page 0 was empty
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), shared);
    EXPECT_EQ(SerialsOf(ParseExtendedFile(ReadBytes(f.save + "Brujo.d2x")).shared), std::set<std::uint32_t>{801});
}

// The shared file's change count marks the generations of saves (velmora-stash restore trusts a generation
// whose mark the file still bears): it goes up when the row's bytes change, and a save that leaves the row as
// it is writes the very same bytes, its items in their order.
TEST(SharedStash, TheChangeCountGoesUpOnlyWhenTheRowChanges)
{
    Folder f = MakeFolder("shared_stash_changes");
    MakeCharacter(f, "Tirana", "softcore", "classic", {701, 702, 703});
    auto changes = [&] {
        const Bytes b = ReadBytes(f.shared("softcore classic"));
        return b.size() >= 10 ? b[7] | b[8] << 8 | b[9] << 16 : -1;
    };
    Play(f, "Tirana", {"--run", "send_command", "51"});
    const Bytes moved = ReadBytes(f.shared("softcore classic"));
    EXPECT_EQ(changes(), 1);
    Play(f, "Tirana", {});
    Play(f, "Tirana", {});
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), moved);
    Play(f, "Tirana", {"--run", "send_command", "51"});
    EXPECT_EQ(changes(), 2);
    EXPECT_EQ(OnStashPage(f), (std::set<std::uint32_t>{701, 702, 703}));
}

// A guest that keeps its files (it joins with its own folder's files: the client's upload point runs) brings
// its folder's shared file of its kind as file kind 1; the server uses it as the guest's row and sends the row
// back as file kind 1 with each save; the client writes it to its own folder's file under its lock. A client
// that cannot hold the lock uploads none, and the guest's row stays its own, as for a guest without files.
struct GuestRun {
    GameRun run;
    std::vector<Bytes> sharedChunks;  // the kind-1 downloads' file bytes, in order
};

GuestRun JoinAsGuest(const Folder& f, const std::string& name, const Args& commands, int frames = 40)
{
    // Service calls, each followed by the client's frame: one download chunk at a time, a few calls to spare.
    // Fewer frames: the client ends (crash, lost link) before the rest of the download reaches it.
    std::string deliver;
    for (int k = 0; k < frames; ++k) deliver += "--run service_clients\n--run receive_messages\n";
    const std::string file = f.dir + "\\deliver.txt";
    WriteBytes(file, Bytes(deliver.begin(), deliver.end()));
    GuestRun guest;
    guest.run = RunGame(f.dir, f.plugin() + Args{"--set", "clients", "2", "--join-character", name} + commands +
                                   Args{"--run", "list_items", "player", "--save-character", "--commands", file,
                                        "--end-game"});
    EXPECT_EQ(guest.run.exitCode, 0) << guest.run.output;
    EXPECT_TRUE(guest.run.printed("loaded character " + name + ": 0")) << guest.run.output;
    for (const NetMessage& m : guest.run.messages)
        if (m.direction == "to_client" && m.bytes.size() > 8 && m.bytes[0] == 0xB3 && m.bytes[7] == 1)
            guest.sharedChunks.emplace_back(m.bytes.begin() + 8, m.bytes.begin() + 8 + (m.bytes[1] - 1));
    return guest;
}

TEST(SharedStash, AGuestKeepingItsFilesReachesItsOwnFoldersRowThroughTheServer)
{
    Folder f = MakeFolder("shared_stash_remote");
    MakeCharacter(f, "Tirana", "softcore", "classic", {701});
    Play(f, "Tirana", {"--run", "send_command", "51"});  // 701 onto the folder's shared page 0
    MakeCharacter(f, "Brujo", "softcore", "classic", {801});

    GuestRun guest = JoinAsGuest(f, "Brujo", {"--run", "send_command", "51"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701}) << "the guest's row is its client's file";
    Bytes sent;
    for (const Bytes& chunk : guest.sharedChunks) sent.insert(sent.end(), chunk.begin(), chunk.end());
    ASSERT_FALSE(sent.empty()) << "the row goes back as file kind 1";
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), sent) << "the client wrote what the server sent";
    EXPECT_EQ(SerialsOf(SharedOf(f, "softcore classic").pages), std::set<std::uint32_t>{801});
    const ExtendedFile own = ParseExtendedFile(ReadBytes(f.save + "Brujo.d2x"));
    EXPECT_EQ(SerialsOf(own.personal), std::set<std::uint32_t>{701});
    EXPECT_TRUE(own.shared.empty()) << "the guest's row is not kept on the server";
    EXPECT_FALSE(FileExists(f.save + "#shared softcore classic.d2~"));

    // Tirana, at home again, finds what Brujo left.
    Play(f, "Tirana", {"--run", "send_command", "51"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{801});

    // Another game holds the folder's lock: the client uploads no shared file, the guest's row is its own
    // (empty) one, and the folder's file stays as it is.
    const Bytes shared = ReadBytes(f.shared("softcore classic"));
    HANDLE lock = CreateFileA((f.save + "#shared softcore classic.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    GuestRun locked = JoinAsGuest(f, "Brujo", {"--run", "send_command", "51"});
    CloseHandle(lock);
    EXPECT_TRUE(locked.sharedChunks.empty());
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{});
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), shared);
    EXPECT_EQ(SerialsOf(ParseExtendedFile(ReadBytes(f.save + "Brujo.d2x")).shared), std::set<std::uint32_t>{701});
}

// Every item of the two characters and the folder's shared row, counted where a load finds it.
std::map<std::uint32_t, int> Census(const Folder& f)
{
    std::map<std::uint32_t, int> count;
    auto add = [&](const std::vector<SavedPage>& pages) {
        for (const SavedPage& p : pages)
            for (const SavedItem& i : p.items) ++count[i.serial];
    };
    for (const char* name : {"Brujo", "Tirana"}) {
        const ExtendedFile file = ParseExtendedFile(ReadBytes(f.save + name + ".d2x"));
        EXPECT_TRUE(file.ok) << name << ": " << file.why;
        add(file.personal);
        add(file.shared);
    }
    add(SharedOf(f, "softcore classic").pages);
    return count;
}

// A guest's move between its page and its shared row is written at two moments on two machines: its .d2x
// here at the save, its own shared file when the last kind-1 chunk reaches its client. A client that ends
// in between finds, at its next join or at home, the row the server sent: every item exactly once. A file
// another character changed after the client wrote it is newer than the server's copy, and is the row.
TEST(SharedStash, AGuestWhoseClientEndsBeforeItsSharedWriteLosesNothing)
{
    enum class Then { JoinsAgain, PlaysAtHome, TiranaTakesItThenBrujoJoins };
    struct Cut {
        const char* where;
        int frames;  // -1: the extended image's chunks only
        Then then;
    };
    const Cut cuts[] = {{"after the client's write", 40, Then::JoinsAgain},
                        {"before the download", 0, Then::JoinsAgain},
                        {"after the extended image, before the shared one", -1, Then::JoinsAgain},
                        {"before the download, then played at home", 0, Then::PlaysAtHome},
                        {"after the client's write, then changed at home", 40, Then::TiranaTakesItThenBrujoJoins}};
    int extendedChunks = 0;
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.where);
        Folder f = MakeFolder("shared_stash_guest_cut");
        MakeCharacter(f, "Tirana", "softcore", "classic", {701});
        Play(f, "Tirana", {"--run", "send_command", "51"});  // 701 onto the folder's row
        MakeCharacter(f, "Brujo", "softcore", "classic", {801});
        // 701 taken from the row onto Brujo's page, 801 put onto the row
        GuestRun moved = JoinAsGuest(f, "Brujo", {"--run", "send_command", "51"},
                                     cut.frames < 0 ? extendedChunks : cut.frames);
        if (extendedChunks == 0)
            for (const NetMessage& m : moved.run.messages)
                extendedChunks += m.direction == "to_client" && m.bytes.size() > 8 && m.bytes[0] == 0xB3 && m.bytes[7] == 0;
        ASSERT_GT(extendedChunks, 0);

        std::set<std::uint32_t> page = {701}, shared = {801};
        if (cut.then == Then::JoinsAgain) {
            JoinAsGuest(f, "Brujo", {});
        } else if (cut.then == Then::PlaysAtHome) {
            Play(f, "Brujo", {});
        } else {
            Play(f, "Tirana", {"--run", "send_command", "51"});
            EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{801});
            JoinAsGuest(f, "Brujo", {"--run", "send_command", "51"});  // the row is there: 701 goes onto it
            page = {};
            shared = {701};
        }
        EXPECT_EQ(OnStashPage(f), page);
        EXPECT_EQ(SerialsOf(SharedOf(f, "softcore classic").pages), shared);
        EXPECT_EQ(Census(f), (std::map<std::uint32_t, int>{{701, 1}, {801, 1}}));
    }
}

// The client's file changed on its machine after such a cut (another character of that folder played there):
// its row and the server's copy are never merged blindly. The guest's row is unavailable and the guest is
// told, the copy stays in its .d2x, the client's file is left as it is.
TEST(SharedStash, AGuestsSharedFileChangedSinceTheCutIsNeitherUsedNorWritten)
{
    Folder f = MakeFolder("shared_stash_guest_changed");
    MakeCharacter(f, "Tirana", "softcore", "classic", {701});
    Play(f, "Tirana", {"--run", "send_command", "51"});
    MakeCharacter(f, "Brujo", "softcore", "classic", {801});
    JoinAsGuest(f, "Brujo", {"--run", "send_command", "51"}, 0);
    // Brujo's mark beside the file keeps Tirana off the row; a game that did not honour it (a plug-in from
    // before the mark, or the mark deleted by hand) changes the file all the same.
    ASSERT_TRUE(DeleteFileA((f.save + "#shared softcore classic.enpartida").c_str()));
    Play(f, "Tirana", Args{"--run", "send_command", "28"} + InvItem("player", 0, 702, 4, 2, 0));
    const Bytes changed = ReadBytes(f.shared("softcore classic"));
    ASSERT_EQ(SerialsOf(SharedOf(f, "softcore classic").pages), (std::set<std::uint32_t>{701, 702}));

    GuestRun guest = JoinAsGuest(f, "Brujo", {"--run", "send_command", "51"});
    EXPECT_TRUE(guest.sharedChunks.empty());
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), changed);
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701}) << "the row refused, the page stays";
    bool told = false;
    for (const NetMessage& m : guest.run.messages)
        told = told || (m.direction == "to_client" && !m.bytes.empty() && m.bytes[0] == 0x26);
    EXPECT_TRUE(told);
    const ExtendedFile own = ParseExtendedFile(ReadBytes(f.save + "Brujo.d2x"));
    ASSERT_TRUE(own.ok) << own.why;
    const SharedFile copy = ParseSharedFile(own.guestCopy);
    EXPECT_TRUE(copy.ok) << copy.why;
    EXPECT_EQ(SerialsOf(copy.pages), std::set<std::uint32_t>{801}) << "the server's copy is kept";
    EXPECT_EQ(SerialsOf(own.personal), std::set<std::uint32_t>{701});
}

// A guest's client that ends between the server's save and its own shared write leaves its folder's file a
// save behind (801 not on it yet, 701 still on it). The mark the client left beside the file keeps every other
// character of the folder off that row, told whom to load, nothing written, until the guest's next load
// settles the row from its copy and removes the mark; then the row is everyone's again.
TEST(SharedStash, AnotherCharacterWaitsForTheGuestCutBeforeItsSharedWrite)
{
    Folder f = MakeFolder("shared_stash_guest_mark");
    const std::string mark = f.save + "#shared softcore classic.enpartida";
    auto guestSteps = [&](const Args& steps) {
        std::string deliver;
        for (int k = 0; k < 40; ++k) deliver += "--run service_clients\n--run receive_messages\n";
        WriteBytes(f.dir + "\\deliver.txt", Bytes(deliver.begin(), deliver.end()));
        return RunGame(f.dir, f.plugin() + Args{"--set", "clients", "2", "--join-character", "Brujo", "--run",
                                                "send_command", "51"} +
                                  steps + Args{"--save-character", "--commands", f.dir + "\\deliver.txt", "--end-game"});
    };
    auto start = [&] {
        f = MakeFolder("shared_stash_guest_mark");
        MakeCharacter(f, "Tirana", "softcore", "classic", {701});
        Play(f, "Tirana", {"--run", "send_command", "51"});  // 701 onto the folder's row
        MakeCharacter(f, "Brujo", "softcore", "classic", {801});
    };
    start();
    GameRun counted = guestSteps({"--set", "file-steps", "count"});
    ASSERT_EQ(counted.exitCode, 0) << counted.output;
    EXPECT_FALSE(FileExists(mark)) << "a game that ends with every image written leaves no mark";
    const Bytes recorded = ReadBytes(f.dir + "\\records.jsonl");
    const std::string records(recorded.begin(), recorded.end());
    const std::size_t write = records.find("classic.d2~\"");
    ASSERT_NE(write, std::string::npos) << "the client wrote no shared file";
    const std::size_t stepAt = records.rfind("\"file_step\":", write) + 12;
    const std::string step = records.substr(stepAt, records.find(',', stepAt) - stepAt);

    start();
    const Bytes behind = ReadBytes(f.shared("softcore classic"));
    GameRun cut = guestSteps({"--set", "file-steps", "crash", step});  // the client ends as it starts its write
    ASSERT_EQ(cut.exitCode, 71) << cut.output;
    ASSERT_EQ(ReadBytes(f.shared("softcore classic")), behind);
    const Bytes named = ReadBytes(mark);
    EXPECT_EQ(std::string(named.begin(), named.end()), "Brujo");

    // Tirana reaches for the row: refused, told to load Brujo, the file and the mark as they were.
    GameRun waits = Play(f, "Tirana", {"--run", "send_command", "51"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{}) << "701 is Brujo's now: never taken twice";
    bool told = false;
    for (const NetMessage& m : waits.messages)
        told = told || (m.direction == "to_client" && !m.bytes.empty() && m.bytes[0] == 0x26 &&
                        std::string(m.bytes.begin(), m.bytes.end()).find("espera a que Brujo") != std::string::npos);
    EXPECT_TRUE(told);
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), behind);
    EXPECT_TRUE(FileExists(mark));
    // Tirana as a guest: her client uploads no shared file, and writes none back.
    GuestRun guest = JoinAsGuest(f, "Tirana", {"--run", "send_command", "51"});
    EXPECT_TRUE(guest.sharedChunks.empty());
    EXPECT_EQ(ReadBytes(f.shared("softcore classic")), behind);
    const Bytes still = ReadBytes(mark);
    EXPECT_EQ(std::string(still.begin(), still.end()), "Brujo");

    // Brujo at home: its copy is the row, the mark goes; Tirana then takes what Brujo left.
    Play(f, "Brujo", {});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701});
    EXPECT_FALSE(FileExists(mark));
    EXPECT_EQ(Census(f), (std::map<std::uint32_t, int>{{701, 1}, {801, 1}}));
    Play(f, "Tirana", {"--run", "send_command", "51"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{801});
    EXPECT_EQ(Census(f), (std::map<std::uint32_t, int>{{701, 1}, {801, 1}}));
}

// The stash window reaches the shared row (Ctrl and a click on a page button sends command 28, from a shared
// page 27): the shared row's first page comes onto the grid, and back; a game without the lock is refused
// the row and told why, its grid keeps the personal page.
TEST(SharedStash, ThePlayerGoesToTheSharedRowAndBack)
{
    Folder f = MakeFolder("shared_stash_rows");
    MakeCharacter(f, "Brujo", "softcore", "classic", {801});
    Play(f, "Brujo", {"--run", "send_command", "51"});
    MakeCharacter(f, "Tirana", "softcore", "classic", {701});
    Play(f, "Tirana", {"--run", "send_command", "28"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{801});
    EXPECT_EQ(SerialsOf(SharedOf(f, "softcore classic").pages), std::set<std::uint32_t>{801});
    EXPECT_EQ(SerialsOf(ParseExtendedFile(ReadBytes(f.save + "Tirana.d2x")).personal), std::set<std::uint32_t>{701});
    Play(f, "Tirana", {"--run", "send_command", "28", "--run", "send_command", "27"});
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701});
    // A folder without a shared file: the row's first page is made, and what the player puts there is saved
    // in the shared file.
    Folder g = MakeFolder("shared_stash_rows_new");
    MakeCharacter(g, "Tirana", "hardcore", "classic", {});
    Play(g, "Tirana", Args{"--run", "send_command", "28"} + InvItem("player", 0, 901, 4, 0, 0));
    EXPECT_EQ(OnStashPage(g), std::set<std::uint32_t>{901});
    EXPECT_EQ(SerialsOf(SharedOf(g, "hardcore classic").pages), std::set<std::uint32_t>{901});

    HANDLE lock = CreateFileA((f.save + "#shared softcore classic.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    GameRun refused = Play(f, "Tirana", {"--run", "send_command", "28"});
    CloseHandle(lock);
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701});
    bool told = false;
    for (const NetMessage& m : refused.messages)
        told = told || (m.direction == "to_client" && !m.bytes.empty() && m.bytes[0] == 0x26);
    EXPECT_TRUE(told);
}

// The client of a single-player game takes the folder's lock to upload; the character's game shares it,
// and gives it back with the character: a game still running after its character left holds nothing.
struct Background {
    Folder f;
    Args args;
    GameRun run;
};

DWORD WINAPI RunInBackground(void* p)
{
    auto* b = static_cast<Background*>(p);
    b->run = RunGame(b->f.dir, b->args);
    return 0;
}

TEST(SharedStash, TheLockGoesWithTheCharacterNotWithTheGame)
{
    Folder f = MakeFolder("shared_stash_lock_leaves");
    MakeCharacter(f, "Tirana", "softcore", "classic", {701});
    const std::string left = f.dir + "\\left", done = f.dir + "\\done", lock = f.save + "#shared softcore classic.lock";
    auto heldByAnother = [&] {
        HANDLE h = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return true;
        CloseHandle(h);
        return false;
    };
    Background game{f, f.plugin() + Args{"--join-character", "Tirana", "--run", "send_command", "51", "--touch",
                                         left, "--wait-file", done, "--save-character", "--end-game", "--touch",
                                         left + "2", "--wait-file", done + "2"},
                    {}};
    HANDLE thread = CreateThread(nullptr, 0, RunInBackground, &game, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    auto waitFor = [](const std::string& path) {
        for (int k = 0; k < 600 && !FileExists(path); ++k) Sleep(100);
        return FileExists(path);
    };
    EXPECT_TRUE(waitFor(left));
    EXPECT_TRUE(heldByAnother()) << "while the character plays";
    WriteBytes(done, {});
    EXPECT_TRUE(waitFor(left + "2"));
    EXPECT_FALSE(heldByAnother()) << "once the character has left";
    WriteBytes(done + "2", {});
    WaitForSingleObject(thread, 120000);
    CloseHandle(thread);
    EXPECT_TRUE(game.run.printed("loaded character Tirana: 0")) << game.run.output;
    EXPECT_EQ(SerialsOf(SharedOf(f, "softcore classic").pages), std::set<std::uint32_t>{701});
}

// The journal names files of the save folder to move. One that cannot be read whole, or that names a file
// outside the folder, is kept as it is and moves nothing: the character of that kind does not load (the
// files on disk may not be of one moment), and every file stays as it was.
TEST(SharedStash, AJournalThatCannotBeTrustedMovesNothingAndIsKept)
{
    Folder f = MakeFolder("shared_stash_journal");
    MakeCharacter(f, "Tirana", "softcore", "classic", {701});
    Play(f, "Tirana", {"--run", "send_command", "51"});
    const Bytes shared = ReadBytes(f.shared("softcore classic"));
    const Bytes own = ReadBytes(f.save + "Tirana.d2x");
    const std::string journal = f.save + "#shared softcore classic.d2j";
    auto entry = [](const std::string& from, const std::string& to) {
        Bytes b = {static_cast<std::uint8_t>(from.size())};
        b.insert(b.end(), from.begin(), from.end());
        b.push_back(static_cast<std::uint8_t>(to.size()));
        b.insert(b.end(), to.begin(), to.end());
        return b;
    };
    const Bytes head = {'C', 'S', 'T', 'J', '0', '1', 1};
    struct Case { const char* what; Bytes bytes; };
    Bytes outside = head, cut = head, overlong = head;
    const Bytes away = entry("Tirana.d2x", "..\\Tirana.d2x");
    outside.insert(outside.end(), away.begin(), away.end());
    const Bytes whole = entry("Tirana.d2x", "Otro.d2x");
    cut.insert(cut.end(), whole.begin(), whole.end() - 3);
    overlong.insert(overlong.end(), whole.begin(), whole.end());
    overlong.push_back(0);
    for (const Case& c : {Case{"a file outside the folder", outside}, Case{"cut short", cut},
                          Case{"bytes after its entries", overlong}, Case{"no journal at all", {'X', 'Y'}}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(journal, c.bytes));
        GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--save-character", "--end-game"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.printed("loaded character Tirana: 0")) << run.output;
        EXPECT_EQ(ReadBytes(journal), c.bytes);
        EXPECT_EQ(ReadBytes(f.shared("softcore classic")), shared);
        EXPECT_EQ(ReadBytes(f.save + "Tirana.d2x"), own);
        EXPECT_FALSE(FileExists(f.dir + "\\Tirana.d2x"));
        EXPECT_FALSE(FileExists(f.save + "Otro.d2x"));
    }
    DeleteFileA(journal.c_str());
    Play(f, "Tirana", {});  // with the journal gone the character loads again
}

// The shared row reaches past the personal row's cap of 300 pages: a swap (command 51 with page 400) puts
// the current page's item on shared page 400, the file keeps the 401 pages, and the client's mirror
// follows the server there; a second process brings the item back; a number past the shared row's cap
// is refused and changes nothing.
TEST(SharedStash, TheSharedRowReachesPastThreeHundredPages)
{
    Folder f = MakeFolder("shared_stash_far_page");
    MakeCharacter(f, "Tirana", "softcore", "expansion", {701});
    const Args swap400 = {"--run", "send_command", std::to_string(49 | 0x01 << 8),
                          "--run", "send_command", std::to_string(51 | 0x90 << 8)};
    // The game's log: a refusal of the server or of the client is a line "stash: ...".
    const std::string logFile = f.dir + "\\patchload_wr.log";
    auto logged = [&] {
        const Bytes bytes = ReadBytes(logFile);
        DeleteFileA(logFile.c_str());
        return std::string(bytes.begin(), bytes.end());
    };
    DeleteFileA(logFile.c_str());
    Play(f, "Tirana", swap400);
    EXPECT_EQ(logged().find("stash: "), std::string::npos);
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{});
    std::vector<std::set<std::uint32_t>> rows(401);
    rows[400] = {701};
    EXPECT_EQ(PagesOf(SharedOf(f, "softcore expansion")), rows);

    Play(f, "Tirana", swap400);
    EXPECT_EQ(logged().find("stash: "), std::string::npos);
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701});
    EXPECT_TRUE(PagesOf(SharedOf(f, "softcore expansion")).empty()) << "an empty row keeps no page";

    // 0x01000000: past any file a load reads.
    Play(f, "Tirana", {"--run", "send_command", std::to_string(47 | 0x01 << 8), "--run", "send_command", "51"});
    EXPECT_NE(logged().find("stash: command 51 (page 16777216)"), std::string::npos);
    EXPECT_EQ(OnStashPage(f), std::set<std::uint32_t>{701});
    EXPECT_TRUE(PagesOf(SharedOf(f, "softcore expansion")).empty());
}
