/*
 * Draws the page buttons, their tooltips and the page label with the game's stash window, turns
 * clicks on the buttons into stash commands, and carries the client's inventory walk on through
 * the items of every page. A press sets the button's bit in PressedButtons, drawing picks the
 * frame by it, and a release acts only if it is still set. Clicks switch no page themselves: they
 * send a command, and the label and the walk read whatever the local player's StashPlayerData
 * holds. The walk keeps its place in WalkPage and WalkRow, so FirstItemOnClient has to start it
 * before NextItemOnClient goes on.
 */
#include "stash/stash_interface.h"

#include <cwchar>

#include "draw/sprite_assets.h"
#include "dormant/players_list.h"
#include "host/game_records.h"
#include "host/modules.h"
#include "messages/d2string.h"
#include "patch/site_changes.h"
#include "stash/stash_interface_sites.h"
#include "stash/client_shared_file.h"
#include "stash/pages.h"
#include "stash/shared_row_state.h"
#include "stash/stash_commands.h"

extern "C" {
DWORD PressedButtons = 0;
}

// The buttons stand 40 apart in dy and are 32 high, so their squares never overlap and the first
// match in StashButtonAt is the only one.
const StashButton StashButtons[4] = {
    {1, -40, 245, 0, 1, CmdPreviousPage, CmdFirstPage, 1},
    {2, -40, 285, 2, 3, CmdNextPage, CmdLastNonEmptyPage, 1},
    {8, -40, 205, 8, 9, CmdPreviousIndex, CmdPreviousMainIndex, 0},
    {16, -40, 325, 10, 11, CmdNextIndex, CmdNextMainIndex, 1},
};

namespace {

constexpr DWORD ButtonColour = 0xFFFFFFFF, ButtonDrawMode = 5;
constexpr DWORD ClickSound = 4;
constexpr int SharedNoticeColour = 0;  // the game's white chat line, as the server's refusals read
constexpr int PageNameChars = 50;

// The client's walk over the inventory and then every page: the page being walked, and which row comes
// next (0 personal, 1 shared, 2 none).
Stash* WalkPage = nullptr;
// Both variables serve every caller, so a walk begun before another has ended takes over its
// place.
DWORD WalkRow = 0;

UnitAny* LocalPlayer()
{
    // Either may be null: the pointer to the game's variable, or the variable itself.
    return D2Client::ptPlayerClient ? *D2Client::ptPlayerClient : nullptr;
}

// The local player when it may use the buttons; null without one or for a name the list keeps out.
UnitAny* ButtonsPlayer()
{
    UnitAny* player = LocalPlayer();
    if (!player || RecordField<DWORD>(player, unit_record::Type) != unit_type::Player)
        return nullptr;
    return IsDownloadedPlayer(CharName(player)) ? player : nullptr;
}

DWORD MessageWord(sWinMessage* message, std::size_t offset)
{
    // The 16-bit value is widened without a sign, so a coordinate is never negative here.
    return RecordField<WORD>(message, offset);
}

}  // namespace

ScreenPoint StashElementPosition(int dx, int dy)
{
    const int wx = D2Client::ptWindowStartX ? *D2Client::ptWindowStartX : 0;
    const int nwy = D2Client::ptNegWindowStartY ? *D2Client::ptNegWindowStartY : 0;
    const DWORD h = D2Client::ptScreenSize ? D2Client::ptScreenSize->y : 0;
    // The sum is unsigned, and a negative window offset still comes out right by wrapping: with h
    // = 600, nwy = -60 and dy = 245, y is 295.
    return {static_cast<DWORD>(wx + dx), h + static_cast<DWORD>(nwy) - static_cast<DWORD>(dy)};
}

const StashButton* StashButtonAt(DWORD mx, DWORD my)
{
    for (const StashButton& button : StashButtons) {
        const ScreenPoint at = StashElementPosition(button.dx, button.dy);
        // y is the square's bottom line, so the square reaches upwards: for at.y = 295 it takes
        // rows 264 to 295, and columns at.x to at.x + 31.
        if (at.x <= mx && mx < at.x + StashButtonSize && at.y - StashButtonSize < my && my <= at.y)
            return &button;
    }
    return nullptr;
}

void StashTooltipText(const StashButton& button, wchar_t (&text)[200])
{
    switch (button.command) {
    case CmdPreviousPage: std::swprintf(text, 200, L"P\u00E1gina anterior"); break;
    case CmdNextPage: std::swprintf(text, 200, L"P\u00E1gina siguiente"); break;
    case CmdPreviousIndex:
        std::swprintf(text, 200, L"%d p\u00E1ginas anteriores, %d p\u00E1ginas en total",
                      static_cast<int>(nbPagesPerIndex), static_cast<int>(nbPagesPerIndex2));
        break;
    // Only CmdNextIndex is left of the four buttons' plain commands; the shift commands have no
    // text of their own.
    default:
        std::swprintf(text, 200, L"Siguientes %d p\u00E1ginas, total %d p\u00E1ginas", static_cast<int>(nbPagesPerIndex),
                      static_cast<int>(nbPagesPerIndex2));
        break;
    }
}

bool StashPageLabel(wchar_t (&text)[256], int& colour)
{
    UnitAny* player = ButtonsPlayer();
    if (!player)
        return false;
    StashPlayerData* data = GetStashData(player);
    Stash* page = data ? data->currentStash : nullptr;
    colour = 0;
    // A player without the stash's extension ends here too, and the label is still drawn.
    if (!page) {
        std::swprintf(text, 256, L"NO_SELECTED_PAGE");
        return true;
    }
    const bool shared = page->flags & StashShared;
    const bool index = page->flags & StashIndex;
    // Only StashIndex is tested, so a main index page has the colour of any index page of its row.
    colour = shared ? (index ? 19 : 1) : (index ? 18 : 0);
    if (page->name && page->name[0]) {
        wchar_t name[PageNameChars + 1] = {};
        // The length of -1 makes the terminator count, so at most 49 characters fit. For a longer
        // name the call returns 0 and the label falls back to the page number.
        const int length = MultiByteToWideChar(CP_ACP, 0, page->name, -1, name, PageNameChars);
        if (length > 0) {
            std::swprintf(text, 256, L"%ls", name);
            return true;
        }
    }
    // Ids count from 0 within a row, so the page with id 0 is shown as 1.
    std::swprintf(text, 256, shared ? L"N\u00FAmero de p\u00E1ginas (compartidas): %u" : L"N\u00FAmero de p\u00E1ginas (personal): %u",
                  static_cast<unsigned>(page->id + 1));
    return true;
}

void DrawPageLabel()
{
    wchar_t text[256];
    int colour = 0;
    if (!StashPageLabel(text, colour) || !D2Win::D2PrintString)
        return;
    const ScreenPoint at = StashElementPosition(PageLabelDx, PageLabelDy);
    D2Win::D2PrintString(text, static_cast<int>(at.x), static_cast<int>(at.y), colour, 0);
}

extern "C" DWORD __stdcall DrawStashButtons()
{
    if (ButtonsPlayer()) {
        for (const StashButton& button : StashButtons) {
            const ScreenPoint at = StashElementPosition(button.dx, button.dy);
            StashButtonsAsset.SetFrame((PressedButtons & button.bit) ? button.pressedFrame : button.releasedFrame);
            StashButtonsAsset.Draw(at.x, at.y, ButtonColour, ButtonDrawMode, nullptr);
        }
        if (D2Win::D2SetFontSize)
            D2Win::D2SetFontSize(1);
        const DWORD mx = D2Client::ptMouseX ? *D2Client::ptMouseX : 0;
        const DWORD my = D2Client::ptMouseY ? *D2Client::ptMouseY : 0;
        if (const StashButton* hovered = StashButtonAt(mx, my); hovered && D2Win::D2PrintPopup) {
            wchar_t text[200];
            StashTooltipText(*hovered, text);
            const ScreenPoint at = StashElementPosition(hovered->dx, hovered->dy);
            // The popup is placed from the middle of the button's top edge: half of its 32 pixels
            // to the right, all of them up.
            D2Win::D2PrintPopup(text, at.x + 16, at.y - 32, 0, hovered->tooltipMode);
        }
    }
    DrawPageLabel();
    // This routine takes the place of the game's call of D2LoadBuySelBtn, so the call is made here
    // and its result passed on, even when no buttons were drawn.
    return D2Client::D2LoadBuySelBtn ? D2Client::D2LoadBuySelBtn() : 0;
}

extern "C" DWORD __cdecl StashButtonDown(sWinMessage* message)
{
    if (!message)
        return 0;
    const StashButton* button = StashButtonAt(MessageWord(message, window_message::X), MessageWord(message, window_message::Y));
    if (!button)
        return 0;
    // For a player who may not use the buttons the bit is cleared, so the release that follows
    // sends nothing.
    if (ButtonsPlayer())
        PressedButtons |= button->bit;
    else
        PressedButtons &= ~button->bit;
    if (D2Client::D2PlaySound)
        D2Client::D2PlaySound(ClickSound, 0, 0, 0, 0);
    Storm::D2FreeMessage(message);
    return 1;
}

extern "C" DWORD __cdecl StashButtonUp(sWinMessage* message)
{
    if (!message)
        return 0;
    const StashButton* button = StashButtonAt(MessageWord(message, window_message::X), MessageWord(message, window_message::Y));
    if (!button)
        return 0;
    // A press on one button released over another sends nothing, as the second one's bit is not
    // set; the answer is still 1 because the click fell on a button.
    if (!(PressedButtons & button->bit))
        return 1;
    // A negative key state means the key is down. Ctrl is tested first, so it wins over Shift.
    if (GetKeyState(VK_CONTROL) < 0) {
        // Ctrl and a click: the other row, from its first page.
        const StashPlayerData* data = GetStashData(ButtonsPlayer());
        // Without stash data or a current page the player counts as being on the personal row, and
        // the command asks for the shared one.
        const bool onShared = data && data->currentStash && (data->currentStash->flags & StashShared);
        SendStashCommand(onShared ? CmdFirstSelfPage : CmdFirstSharedPage);
        const wchar_t* notice = onShared ? nullptr : TakeClientSharedNotice();
        if (notice && !AnySharedRowRecord())
            PrintGameText(SharedNoticeColour, notice);
    } else {
        SendStashCommand(GetKeyState(VK_SHIFT) < 0 ? button->shiftCommand : button->command);
    }
    return 1;
}

extern "C" UnitAny* __stdcall FirstItemOnClient(Inventory* inventory)
{
    UnitAny* first = D2Common::D2GetFirstInventoryItem(inventory);
    WalkPage = nullptr;
    WalkRow = 2;
    // Without the local player's extension there are no pages to add: the inventory's own walk.
    if (!GetStashData(LocalPlayer()))
        return first;
    WalkRow = 0;
    // With an empty inventory the walk goes straight on to the pages; the null item skips the
    // inventory step.
    return first ? first : NextItemOnClient(nullptr);
}

// Follows item's own chain to its end, then steps page by page through the personal row and the
// shared row. If personal page 0 has no list and page 1 starts with A, the call after the last
// inventory item passes over page 0 and returns A. The pages keep their lists, unlike in
// NextItemAcrossPages.
extern "C" UnitAny* __stdcall NextItemOnClient(UnitAny* item)
{
    for (;;) {
        if (item) {
            if (UnitAny* next = D2Common::D2GetNextInventoryItem(item))
                return next;
        }
        StashPlayerData* data = GetStashData(LocalPlayer());
        if (WalkPage) {
            WalkPage = WalkPage->nextStash;
        } else if (data && WalkRow == 0) {
            WalkPage = data->selfStash;
            WalkRow = 1;
        } else if (data && WalkRow == 1) {
            WalkPage = data->sharedStash;
            WalkRow = 2;
        } else {
            return nullptr;
        }
        if (WalkPage && WalkPage->ptListItem)
            return WalkPage->ptListItem;
        // The chain of item has ended; cleared, it is not asked again while further pages are
        // tried.
        item = nullptr;
    }
}

void InstallStashInterface()
{
    // Both arrays come from the same macro lists as the site table's enumerators, which keeps
    // their order in step with the table.
    const DWORD targets[] = {STASH_INTERFACE_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {STASH_INTERFACE_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    ApplySiteChanges(stash_interface_sites::Changes, targets, routines);
}
