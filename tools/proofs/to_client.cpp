// Server messages to the client, hits, and the client's frames.
#include <algorithm>
#include <cstring>
#include <string>

#include "proof_steps.h"
#include "record_scan.h"
#include "standin.h"

namespace {

// Holds the messages too long for ServerMessage's own 700-byte buffer. Only its first two bytes
// are ever written, so the rest stays zero from the vector's construction.
std::vector<std::uint8_t> BigMessage(600u << 10);

// Keeps what the model needs of a queued message: its first CopySize bytes, zero-padded, and
// whether its id is 0x9D. Because of the padding, a message holding nothing but the id byte reads
// as subtype 0.
Pending PendingOf(const std::uint8_t* bytes, std::uint32_t length)
{
    Pending p{};
    std::memcpy(p.copy, bytes, std::min<std::uint32_t>(length, CopySize));
    // The length is tested first because an empty message placed at the page's edge points at
    // EndOfReadable() itself, where no byte may be read.
    p.custom = length > 0 && bytes[0] == 0x9D;
    return p;
}

// The subtypes for which the proofs expect the plug-in's handler to answer 1; for every other
// subtype they expect 0.
bool Handled(std::uint8_t subtype) { return subtype == 24 || subtype == 25 || subtype == 26 || subtype == 32; }

// Builds one hostile 0x9D message at message (room for 600 bytes); returns its length and its kind.
std::uint32_t MakeCustomMessage(Rng& rng, std::uint8_t* message, Counter& kind)
{
    std::uint32_t length = rng.Chance(60) ? 36 : rng.Below(601);
    // A second draw replaces the length with 0 to 39, so that lengths just below and above the 36
    // bytes of a report come up more often.
    if (rng.Chance(10))
        length = rng.Below(40);
    rng.Fill(message, length);
    std::uint8_t subtype = rng.Byte();
    // Of 100 picks, 35 give subtype 32, 10 give 26 and 5 give 24 or 25; the other 50 keep the
    // random byte, which may itself be one of these.
    const std::uint32_t pick = rng.Below(100);
    if (pick < 35)
        subtype = 32;
    else if (pick < 45)
        subtype = 26;
    else if (pick < 50)
        subtype = static_cast<std::uint8_t>(24 + rng.Below(2));
    // Header bytes are written only where the length covers them, so a short message stays truly
    // short.
    if (length > 0)
        message[0] = 0x9D;
    if (length > 1)
        message[1] = subtype;
    if (length > 2 && rng.Chance(70))
        message[2] = 0x24;
    // With fewer than two bytes the subtype drawn above is not in the message, so it must not
    // decide the kind.
    if (length < 2) {
        kind = ToClientTooShort;
        return length;
    }
    if (subtype == 32) {
        // Mostly units the client knows, with the unit-type codes a report carries, sometimes others.
        if (length >= 0x24 && rng.Chance(70)) {
            // A report has the unit's id at 0x18, the amount at 0x1C and the unit-type code at
            // 0x21, the same layout that Hit expects from the plug-in.
            const std::uint32_t id = rng.Chance(90) ? 1 + rng.Below(9) : (rng.Chance(50) ? ObjectId : rng.Byte());
            std::memcpy(message + 0x18, &id, 4);
            // Code 1 fills three of the seven places to make it the commonest. 0xFF is what Hit
            // expects for units whose type is above 1.
            const std::uint8_t codes[] = {0, 1, 1, 1, 0xFF, ObjectType, rng.Byte()};
            message[0x21] = codes[rng.Below(sizeof codes)];
            if (rng.Chance(70)) {
                std::uint32_t amount = rng.Chance(50) ? rng.Below(0x10000) : static_cast<std::uint32_t>(rng.Next());
                std::memcpy(message + 0x1C, &amount, 4);
            }
        }
        // The length is tested before byte 0x21 is read, as a shorter message may not reach that
        // far and the buffer can still hold bytes of an earlier one.
        kind = length < 36 ? ToClientDamageShort : message[0x21] > 1 ? ToClientDamageNoEntry : ToClientDamage;
    } else if (subtype == 26) {
        // The text runs from 0x10 to the end of the message or to 0x24, whichever is first. Its
        // random zeros are overwritten first, so that the one zero placed afterwards is the only
        // terminator: a 36-byte message has 20 places for it, 0x10 to 0x23.
        const bool terminated = rng.Chance(50);
        const std::uint32_t end = std::min<std::uint32_t>(length, 0x24);
        for (std::uint32_t i = 0x10; i < end; ++i)
            if (message[i] == 0)
                message[i] = 0x41;
        if (terminated && end > 0x10)
            message[0x10 + rng.Below(end - 0x10)] = 0;
        kind = terminated ? ToClientName : ToClientNameUnterminated;
    } else {
        // Subtypes 32 and 26 were taken by the branches above, so Handled is true here for 24 and
        // 25 alone.
        kind = Handled(subtype) ? ToClientStash : ToClientOtherSubtypes;
    }
    return length;
}

}  // namespace

void ServerMessage(Rng& rng, ClientSide& side)
{
    static std::uint8_t buffer[700];
    Counter kind;
    std::uint32_t length;
    bool atEdge = false;
    std::uint8_t* message = buffer;
    if (rng.Chance(1)) {
        // Far longer than the handler's copy: the queue's byte bound comes into play.
        length = (64u << 10) + rng.Below(static_cast<std::uint32_t>(BigMessage.size()) - (64u << 10));
        message = BigMessage.data();
        message[0] = 0x9D;
        message[1] = rng.Byte();
        kind = ToClientHuge;
    } else {
        if (rng.Chance(8)) {
            length = rng.Below(601);
            rng.Fill(buffer, length);
            // This branch counts messages with other ids, so a random 0x9D is moved to its
            // neighbour 0x9C.
            if (length && buffer[0] == 0x9D)
                buffer[0] = 0x9C;
            kind = ToClientOtherIds;
        } else {
            length = MakeCustomMessage(rng, buffer, kind);
        }
        if (rng.Chance(20)) {
            // The message's last byte becomes the last readable one, so code that reads past the
            // given length runs out of readable memory instead of finding leftover bytes of the
            // buffer.
            message = EndOfReadable() - length;
            std::memmove(message, buffer, length);
            atEdge = true;
        }
    }
    Count(kind);
    if (atEdge)
        Count(ToClientAtEdge);

    // Mostly the local client; sometimes another client of the game or none of its clients.
    const std::uint32_t to = rng.Chance(90) ? 1 : 1 + rng.Below(LocalClients + 2);
    const std::size_t before = standin_net_queued();
    if (rng.Chance(50)) {
        NetToClient(to, message, length);
        Count(ToClientThroughNet);
    } else {
        SendPacketToClient(standin_net_client(to - 1), message, length);
        Count(ToClientThroughGame);
    }
    const bool queued = standin_net_queued() == before + 1;
    // Worked out before the model takes the message: there must be a free place, and the length
    // must fit in the bytes still left. A message that exactly fills the remainder is expected to
    // be taken.
    const bool fits = side.queue.size() < QueueMessages && length <= QueueBytes - side.queuedBytes;
    if (to != 1) {
        Count(to <= LocalClients ? ToClientRemote : ToClientNoSuchClient);
        if (queued)
            Fail("a message for another client reached the local queue");
        return;
    }
    if (queued != fits)
        Fail(std::string("the queue ") + (queued ? "took" : "dropped") + " a message of " + std::to_string(length) +
             " bytes with " + std::to_string(side.queue.size()) + " waiting");
    if (!queued) {
        Count(ToClientDropped);
        return;
    }
    side.queue.push_back(PendingOf(message, length));
    side.queuedBytes += length;
    if (standin_net_queued() > QueueMessages)
        Fail("the client's queue holds more than its bound");
}

// The game's handler copies the 36 bytes into its frame for the plug-in.
void HandlerAtPageEdge(Rng& rng, ClientSide& side)
{
    // Calls the handler directly, without the queue, on a copy that ends at the last readable
    // byte. It takes the pending records but leaves side.hits alone, so hits not yet judged would
    // make the next recorded frame's count of damage checks fail.
    static std::uint8_t buffer[700];
    Counter kind;
    const std::uint32_t length = MakeCustomMessage(rng, buffer, kind);
    // The buffer is static, so without the zeros a short message would be followed by bytes of an
    // earlier call.
    if (length < CopySize)
        std::memset(buffer + length, 0, CopySize - length);
    buffer[0] = 0x9D;
    std::uint8_t* message = EndOfReadable() - CopySize;
    std::memcpy(message, buffer, CopySize);
    // Earlier records are taken and dropped here, so that those read after the call belong to this
    // call alone.
    TakeRecords();
    const std::uint32_t result = Receive9D(message);
    const std::uint8_t subtype = buffer[1];
    if (result != (Handled(subtype) ? 1u : 0u))
        Fail("the handler answered " + std::to_string(result) + " for subtype " + std::to_string(subtype));
    SubtypeSeen[subtype] = true;
    // The model receives the same 36 bytes at the same tick, or its list would lack an entry when
    // the next frame is compared.
    if (side.model.Receive(buffer, side.tick))
        Count(EntriesMade);
    Count(ToHandlerAtEdge);
    Handled(subtype) ? Count(ClientHandled) : Count(ClientUnhandled);
    const ScannedRecords r = TakeRecords();
    if (r.verdicts.size() != 1 || r.verdicts[0].check != "d2client.custom_message" || !r.verdicts[0].ok)
        Fail("the handler's call at the page's edge did not pass one d2client.custom_message check");
    else
        Count(ChecksPassed);
    if (!r.callsTo("D2Client+0xAE900").empty())
        Fail("the game's own handling of 0x9D ran past the plug-in's stub");
}

// Runs one hit with random damage and works out independently the report it should queue. The
// model stores this expected report, not the bytes sent, so a wrong amount or colour shows up as a
// difference in the numbers that Frame compares.
void Hit(Rng& rng, ClientSide& side)
{
    std::int32_t amounts[6];
    // Each amount is either 0 or from -0x100 to 0x3EFF, so negative parts occur too.
    for (std::int32_t& a : amounts)
        a = rng.Chance(50) ? static_cast<std::int32_t>(rng.Below(0x4000)) - 0x100 : 0;
    // The total is drawn apart from the six amounts and need not be their sum. It alone decides
    // whether a report is expected: 0, -1 and -2 must give none.
    const std::int32_t total = rng.Chance(10) ? -static_cast<std::int32_t>(rng.Below(3))
                                              : static_cast<std::int32_t>(rng.Below(0x100000));
    standin_set_damage(amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], amounts[5], total);
    void* unit = Units[rng.Below(static_cast<std::uint32_t>(Units.size()))];
    const std::size_t before = standin_net_queued();
    standin_run("hit", reinterpret_cast<std::uintptr_t>(unit));
    ++side.hits;
    Count(total > 0 ? HitsReported : HitsUnreported);
    const bool queued = standin_net_queued() == before + 1;
    const bool fits = side.queue.size() < QueueMessages && CopySize <= QueueBytes - side.queuedBytes;
    if (total <= 0) {
        if (queued)
            Fail("a hit of total " + std::to_string(total) + " was reported");
        return;
    }
    if (queued != fits)
        Fail("the report of a hit was not queued as the queue's bounds say");
    if (!queued)
        return;
    const std::uint32_t type = *static_cast<std::uint32_t*>(unit);
    // The unit's id, the total, then colour and type code packed into one word. Colour 3 on a unit
    // of type 1 gives 3 + 256 = 0x103, stored as 03 at 0x20 and 01 at 0x21; a unit of type 2 gives
    // 0xFF03.
    const std::uint32_t words[] = {
        *reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(unit) + 0x0C), static_cast<std::uint32_t>(total),
        DominantColour(amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], amounts[5]) +
            (type <= 1 ? type : 0xFF) * 256};
    Pending report{{0x9D, 0x20, 0x24}, true};
    report.copy[0x0C] = 1;  // the local client's first word
    // Three words of four bytes from 0x18 end at 0x24, exactly the 36 bytes of a report.
    std::memcpy(report.copy + 0x18, words, sizeof words);
    side.queue.push_back(report);
    side.queuedBytes += CopySize;
}

namespace {

// Checks the records of the sends and hits since the last frame: every check passed, one per hit.
void JudgeBeforeFrame(ClientSide& side)
{
    const ScannedRecords r = TakeRecords();
    std::uint32_t damageChecks = 0;
    for (const ScannedVerdict& v : r.verdicts) {
        damageChecks += v.check == "d2game.damage";
        if (!v.ok)
            Fail("check " + v.check + " failed: " + v.detail);
        else
            Count(ChecksPassed);
    }
    // The second comparison rules out checks of any other name: sending messages must run none
    // before the client's frame.
    if (damageChecks != side.hits || r.verdicts.size() != damageChecks)
        Fail("not one d2game.damage check per hit before the frame");
    if (r.boxes)
        Fail("a message box before the frame");
}

}  // namespace

void Frame(Rng& rng, ClientSide& side, bool recorded)
{
    if (recorded)
        JudgeBeforeFrame(side);
    side.hits = 0;
    side.tick += rng.Chance(5) ? rng.Below(1500) : 20 + rng.Below(60);
    // The tick lands at most 799 below the top of its range, so ordinary steps of 20 to 79 carry
    // it past the wrap within a few dozen frames.
    if (rng.Chance(1) && rng.Chance(10))
        side.tick = 0xFFFFFFFFu - rng.Below(800);  // the tick count about to wrap
    standin_set_tick(side.tick);

    standin_run("receive_messages", 0);
    std::uint32_t handled = 0, unhandled = 0;
    for (const Pending& p : side.queue) {
        if (!p.custom)
            continue;
        Handled(p.copy[1]) ? ++handled : ++unhandled;
        SubtypeSeen[p.copy[1]] = true;
        if (side.model.Receive(p.copy, side.tick))
            Count(EntriesMade);
    }
    Count(ClientHandled, handled);
    Count(ClientUnhandled, unhandled);
    if (recorded) {
        const ScannedRecords received = TakeRecords();
        auto results = received.callsTo("D2Client+0xAE800");
        if (results.size() != handled + unhandled)
            Fail("the client handled " + std::to_string(results.size()) + " 0x9D messages of " +
                 std::to_string(handled + unhandled));
        // The calls carry no link to their messages, so they are paired by order: i moves on only
        // for 0x9D messages, and stops at the number of calls when some are missing.
        std::size_t i = 0;
        for (const Pending& p : side.queue) {
            if (!p.custom || i >= results.size())
                continue;
            const ScannedCall& c = *results[i++];
            const std::uint32_t want = Handled(p.copy[1]) ? 1 : 0;
            if (!c.hasResult || c.result != want || c.args.size() != 2 || c.args[1] != p.copy[1])
                Fail("handler result for subtype " + std::to_string(p.copy[1]) + " is not " + std::to_string(want));
        }
        // The plug-in's stub leaves the game's function with its result: the game's own handling of the
        // message (+0xAE900) no longer runs, whatever the result.
        if (!received.callsTo("D2Client+0xAE900").empty())
            Fail("the game's own handling of 0x9D ran past the plug-in's stub");
        std::uint32_t customChecks = 0, saveChecks = 0;
        for (const ScannedVerdict& v : received.verdicts) {
            customChecks += v.check == "d2client.custom_message";
            saveChecks += v.check == "d2client.save_message";  // a message of the save download's id, 0xB3
            if (!v.ok)
                Fail("client check " + v.check + " failed: " + v.detail);
            else
                Count(ChecksPassed);
        }
        // Save-message checks are allowed in any number, since a message with a random id can
        // happen to be 0xB3; a check of any other name fails.
        if (customChecks != handled + unhandled || received.verdicts.size() != customChecks + saveChecks)
            Fail("not one d2client.custom_message check per 0x9D message");
    }
    if (standin_net_queued() != 0)
        Fail("the client's frame left messages in its queue");
    side.queue.clear();
    side.queuedBytes = 0;

    standin_run("draw_control_panel", 0);
    // The expected prints are asked for only when there are records to compare them with; the
    // model's own list advances either way.
    const std::size_t drawn = side.model.Frame(side.tick, recorded ? &side.expected : nullptr);
    Count(Frames);
    Count(NumbersDrawn, drawn);
    if (!recorded)
        return;
    const ScannedRecords frame = TakeRecords();
    std::uint32_t passed = 0;
    for (const ScannedVerdict& v : frame.verdicts) {
        if (!v.ok)
            Fail("frame check " + v.check + " failed: " + v.detail);
        else
            ++passed;
    }
    Count(ChecksPassed, passed);
    if (frame.verdicts.size() != 5)
        Fail("the control panel's frame did not run its 5 checks");
    auto prints = frame.callsTo("D2Win::D2PrintString");
    const std::vector<ExpectedPrint>& expected = side.expected;
    // Prints must agree in number, order, text and colour. The argument count is tested before the
    // third and fourth arguments are read, and the loop ends at the first difference.
    bool same = prints.size() == expected.size();
    for (std::size_t i = 0; same && i < prints.size(); ++i)
        same = prints[i]->text == expected[i].text && prints[i]->args.size() >= 4 &&
               prints[i]->args[2] == expected[i].colour && prints[i]->args[3] == 0;
    if (!same) {
        std::string got, want;
        for (const ScannedCall* p : prints)
            got += p->text + "/" + std::to_string(p->args.size() >= 3 ? p->args[2] : 0) + " ";
        for (const ExpectedPrint& e : expected)
            want += e.text + "/" + std::to_string(e.colour) + " ";
        Fail("the frame printed [" + got + "], the list's entries say [" + want + "] (" +
             std::to_string(side.model.size()) + " entries)");
    }
    if (frame.boxes)
        Fail("a message box in a frame");
}

