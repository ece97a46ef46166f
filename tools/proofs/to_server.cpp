// Client messages to the server.
#include <cstdint>
#include <string>

#include "proof_steps.h"
#include "record_scan.h"
#include "standin.h"

namespace {
// Holds the message in the runs that are not guarded. The 700 bytes leave room above 600, the
// longest length drawn below.
std::uint8_t ServerBuffer[700];
}  // namespace

// When recorded, checks what the server did with the message.
void ClientMessage(Rng& rng, bool recorded)
{
    const bool command = rng.Chance(75);
    std::uint32_t length = rng.Below(601);
    if (rng.Chance(10))
        length = rng.Below(4);  // the lengths around the handler's 3 bytes
    const bool guarded = rng.Chance(20);
    // A guarded message is placed so that its last byte is the last one before EndOfReadable(),
    // which makes a read past its length leave the readable range. With length 0 the pointer is
    // that end itself, so nothing may be written through it.
    std::uint8_t* message = guarded ? EndOfReadable() - length : ServerBuffer;
    rng.Fill(message, length);
    // The first byte decides who takes the message. A random fill may produce 0x3A by chance, so a
    // non-command is moved to 0x3B; otherwise the expectations below would be wrong for it.
    if (length) {
        if (command)
            message[0] = 0x3A;
        else if (message[0] == 0x3A)
            message[0] = 0x3B;
    }
    const bool throughNet = rng.Chance(50);
    if (throughNet)
        NetToServer(message, length);
    else
        SendToServer3(message, length);

    const bool isCommand = command && length > 0;
    Count(isCommand ? (throughNet ? ToServerCommandNet : ToServerCommandClient)
                    : (throughNet ? ToServerOtherNet : ToServerOtherClient));
    if (guarded)
        Count(ToServerAtEdge);
    // A 0x3A message of 1 or 2 bytes counts as a command above but is not expected to reach the
    // handler, which needs the id, the code and the argument.
    const bool handled = command && length >= 3;
    if (handled)
        Count(ToServerHandled);
    if (!recorded)
        return;

    const ScannedRecords r = TakeRecords();
    if (r.messages.size() != 1 || r.messages[0].direction != "to_server" || r.messages[0].outcome != "delivered" ||
        r.messages[0].length != length)
        Fail("client message of " + std::to_string(length) + " bytes not delivered to the server once");
    auto handler = r.callsTo("D2Game+0xCC900");
    auto own = r.callsTo("D2Game+0xCCA00");
    // Each verdict adds 0 or 1 to these, so their sum equals the number of verdicts only when no
    // other check was recorded.
    std::size_t commandChecks = 0, uploadChecks = 0;
    std::size_t dispatchChecks = 0;
    for (const ScannedVerdict& v : r.verdicts) {
        if (!v.ok)
            Fail("server check " + v.check + " failed: " + v.detail);
        else
            Count(ChecksPassed);
        commandChecks += v.check == "d2game.command";
        dispatchChecks += v.check == "d2game.message_3a";
        uploadChecks += v.check == "d2game.message_dispatch";
    }
    // a message of the upload's id (0x6C) passes the game's dispatch site, once
    if (r.verdicts.size() != commandChecks + dispatchChecks + uploadChecks || uploadChecks > 1)
        Fail("a check other than d2game.command, d2game.message_3a and one d2game.message_dispatch after a client message");
    if (r.boxes)
        Fail("a message box after a client message");
    // uploadChecks is not tested here, since a non-command message may start with 0x6C by chance.
    if (!handled) {
        if (!handler.empty() || !own.empty() || commandChecks || dispatchChecks)
            Fail("the 0x3A handler ran for a message it does not take");
        return;
    }
    // The size is tested first, so handler[0] is read only when that call exists.
    if (handler.size() != 1 || !handler[0]->hasResult || handler[0]->result != 1)
        Fail("the 0x3A handler did not answer 1");
    if (commandChecks != 1 || dispatchChecks != 1)
        Fail("not one d2game.command and one d2game.message_3a check for a 0x3A message");
    // No stash command is known: every word reaches the game's own handling, code and argument.
    if (own.size() != 1 || own[0]->args.size() != 2 || own[0]->args[0] != message[1] || own[0]->args[1] != message[2])
        Fail("the game's own handling did not get the command's code and argument");
}

