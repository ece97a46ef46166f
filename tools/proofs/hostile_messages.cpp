// velmora-hostile-messages: hostile and malformed messages on the stand-in game's network, with
// VelmoraDormant.dll loaded as the game loads it (its custom messages and damage capture installed).
//
//  - Client to server: message 0x3A of every length from 0 to 600 with random bytes, and other ids, through
//    both of the client's sends (D2Client+0x143E0 and D2Net ordinal 10024), some placed against an
//    unreadable page. After each: the server's handler ran for each 0x3A of 3 bytes or more and handed the
//    code and argument to the game's own handling, its after-site check passed, nothing else ran.
//  - Server to client: message 0x9D of every subtype and of random lengths (subtype 26 with and without a
//    terminator in its name), through D2Game's and D2Net's sends, some against an unreadable page, some
//    handed straight to the game's handler; bursts past the client's queue bounds; reports of real hits.
//    Then the client's frame: each message's handler result, every after-site check, and exactly the
//    numbers the damage list must print (DamageModel), which bounds the list.
//  - Heap: in quiet rounds (records off) the server's path allocates nothing and the client's only the
//    network's copies; the heap in use, walked every so often, stays within a bound of its early size.
//
// Prints its counts; exit code 0 when nothing failed, 1 otherwise. Arguments: --short (CI), or a number
// of messages; --sequence N.
#include <windows.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "heap_in_use.h"
#include "proof_steps.h"
#include "record_scan.h"
#include "standin.h"

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    std::uint64_t total = 1000000;
    std::uint64_t sequence = 0x5645'4C4D'4F52'4131ull;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            total = 20000;
        else if (std::strcmp(argv[i], "--sequence") == 0 && i + 1 < argc)
            sequence = std::strtoull(argv[++i], nullptr, 0);
        else if (std::strtoull(argv[i], nullptr, 10) > 0)
            total = std::strtoull(argv[i], nullptr, 10);
        else {
            std::printf("usage: velmora-hostile-messages [--short | MESSAGES] [--sequence N]\n");
            return 2;
        }
    }

    standin_install_hooks();
    if (!LoadGame()) {
        std::printf("the stand-in game could not be loaded\n");
        return 1;
    }
    ClientSide side{MakeWorld(), {}, 0, 100000, 0, {}};
    standin_set_tick(side.tick);
    standin_snapshot_code();
    if (!LoadLibraryA("VelmoraDormant.dll")) {
        std::printf("VelmoraDormant.dll not loaded (error %lu)\n", GetLastError());
        return 1;
    }
    {
        std::vector<char> changes(standin_code_changes_json(nullptr, 0) + 1);
        standin_code_changes_json(changes.data(), changes.size());
        for (const char* site : {"d2client.custom_message_jump", "d2game.command_call", "d2game.damage_epilogue"})
            if (!std::strstr(changes.data(), site)) {
                std::printf("VelmoraDormant.dll did not change %s: its custom messages are not installed\n", site);
                return 1;
            }
    }
    standin_run("load_interface", 0);
    TakeRecords();

    Rng rng{sequence};
    side.queue.reserve(QueueMessages + 64);
    std::uint64_t sent = 0;
    std::uint64_t heapBase = 0, heapMost = 0, heapWalks = 0;
    constexpr std::uint64_t HeapBound = 1u << 20;
    constexpr std::uint64_t BaseRound = 200;
    std::uint64_t quietServer = 0, quietServerAllocations = 0, quietCopies = 0, quietClientAllocations = 0;
    std::printf("hostile messages: sequence 0x%016" PRIx64 ", %" PRIu64 " messages\n", sequence, total);

    for (Round = 1; sent < total; ++Round) {
        // Every 50th round runs with the records off and counts the heap allocations of each side.
        const bool quiet = Round % 50 == 0;
        standin_set_recording(quiet ? 0 : 1);

        const std::uint32_t toServer = 1 + rng.Below(8);
        if (quiet)
            standin_heap_reset();
        for (std::uint32_t i = 0; i < toServer; ++i)
            ClientMessage(rng, !quiet);
        // The client's own road of a command: D2Client+0x143E0 with 3 bytes.
        const std::uint32_t word = rng.Below(0x10000);
        standin_run("send_command", word);
        Count(ToServerOwnCommands);
        sent += toServer + 1;
        if (quiet) {
            quietServer += toServer + 1;
            const std::uint32_t n = standin_heap_allocations();
            quietServerAllocations += n;
            if (n)
                Fail(std::to_string(n) + " heap allocations on the server's path for " + std::to_string(toServer + 1) +
                     " client messages");
        } else {
            const ScannedRecords r = TakeRecords();
            auto own = r.callsTo("D2Game+0xCCA00");
            if (own.size() != 1 || own[0]->args.size() != 2 || own[0]->args[0] != (word & 0xFF) ||
                own[0]->args[1] != ((word >> 8) & 0xFF) || r.verdicts.size() != 2 || !r.verdicts[0].ok ||
                !r.verdicts[1].ok)
                Fail("the server did not handle the client's own command");
            else
                Count(ChecksPassed);
        }

        // The game's handler of 0x9D on messages at the page's edge, outside the frame's queue.
        if (!quiet && rng.Chance(10)) {
            const std::uint32_t calls = 1 + rng.Below(3);
            for (std::uint32_t i = 0; i < calls; ++i)
                HandlerAtPageEdge(rng, side);
            sent += calls;
        }

        // Toward the client: a few messages, sometimes a burst past the queue's bound, sometimes a hit.
        std::uint32_t toClient = rng.Below(10);
        if (!quiet && rng.Chance(1))
            toClient = QueueMessages + 10 + rng.Below(30);
        if (quiet) {
            toClient = std::min<std::uint32_t>(toClient, 40);
            standin_heap_reset();
        }
        for (std::uint32_t i = 0; i < toClient; ++i)
            ServerMessage(rng, side);
        sent += toClient;
        if (rng.Chance(30)) {
            Hit(rng, side);
            ++sent;
        }
        const std::size_t copies = side.queue.size();
        Frame(rng, side, !quiet);
        if (quiet) {
            const std::uint32_t n = standin_heap_allocations();
            quietCopies += copies;
            quietClientAllocations += n;
            if (n != copies)
                Fail(std::to_string(n) + " heap allocations in the client's frame for " + std::to_string(copies) +
                     " queued copies");
        }
        if (side.model.size() > 7)
            Fail("the damage list holds more than 7 entries after a pass");

        if (Round == BaseRound || (Round > BaseRound && Round % 500 == 0)) {
            standin_set_recording(1);
            TakeRecords();
            const std::uint64_t used = HeapInUse();
            ++heapWalks;
            if (Round == BaseRound)
                heapBase = used;
            heapMost = std::max(heapMost, used);
            if (used > heapBase + HeapBound)
                Fail("the heap holds " + std::to_string(used) + " bytes, " + std::to_string(used - heapBase) +
                     " more than at round " + std::to_string(BaseRound));
        }
    }
    standin_set_recording(1);
    if (standin_box_count() != 0)
        Fail("the plug-in showed a message box");

    std::printf("rounds %" PRIu64 ", messages %" PRIu64 "\n", Round - 1, sent);
    for (int c = 0; c < CounterCount; ++c)
        std::printf("  %-66s %10" PRIu64 "\n", CounterNames[c], Counts[c]);
    std::printf("  %-66s %10zu of 256\n", "client: subtypes the handler got",
                static_cast<std::size_t>(std::count(std::begin(SubtypeSeen), std::end(SubtypeSeen), true)));
    std::printf("  %-66s %10zu\n", "damage list: most entries before a pass", side.model.largestBeforePass());
    std::printf("  %-66s %10zu\n", "damage list: most entries after a pass", side.model.largestAfterPass());
    std::printf("  %-66s %10" PRIu64 " for %" PRIu64 " messages\n", "quiet rounds: heap allocations, server's path",
                quietServerAllocations, quietServer);
    std::printf("  %-66s %10" PRIu64 " for %" PRIu64 " queued copies\n",
                "quiet rounds: heap allocations, client's frames", quietClientAllocations, quietCopies);
    std::printf("  %-66s %10" PRIu64 " at round %" PRIu64 ", most %" PRIu64 " (%" PRIu64
                " walks, bound +%" PRIu64 ")\n",
                "heap in use (bytes)", heapBase, BaseRound, heapMost, heapWalks, HeapBound);
    std::printf("failures: %" PRIu64 "\n", Failures);
    return Failures ? 1 : 0;
}

