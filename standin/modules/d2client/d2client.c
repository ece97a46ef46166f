/* D2Client.dll's routines with a body of their own, and its runnable game routines. */
#include <string.h>
#include <wchar.h>

#include "module.h"

/* The routines of the fixed layout that a test or Game.exe runs. */
void __cdecl d2client_draw_control_panel(void) SD_SYMBOL(d2client_draw_control_panel);
void __cdecl d2client_draw_client(void) SD_SYMBOL(d2client_draw_client);
void __cdecl d2client_init_interface(void) SD_SYMBOL(d2client_init_interface);
void __cdecl d2client_release_interface(void) SD_SYMBOL(d2client_release_interface);
void __cdecl d2client_draw_level_text(void* unit, int x) SD_SYMBOL(d2client_draw_level_text);
void __cdecl d2client_draw_value_text(const int* x, const void* record) SD_SYMBOL(d2client_draw_value_text);
void __cdecl d2client_item_text_a(void* item) SD_SYMBOL(d2client_item_text_a);
void __cdecl d2client_item_text_b(void* item) SD_SYMBOL(d2client_item_text_b);
void __cdecl d2client_draw_animated_image(void) SD_SYMBOL(d2client_draw_animated_image);
void __cdecl d2client_floor_value(int value) SD_SYMBOL(d2client_floor_value);
void __cdecl d2client_draw_globe_text(int life, int max_life, int mana, int max_mana) SD_SYMBOL(d2client_draw_globe_text);
uint32_t __cdecl d2client_receive_9d(const uint8_t* message) SD_SYMBOL(d2client_receive_9d);
void __cdecl d2client_send_message(const uint8_t* message, uint32_t length) SD_SYMBOL(d2client_send_message);

void __cdecl d2client_run_stash_window(void) SD_SYMBOL(d2client_run_stash_window);
void __stdcall d2client_walk_items(void* inventory) SD_SYMBOL(d2client_walk_items);
void __cdecl d2client_draw_stash(void) SD_SYMBOL(d2client_draw_stash);
uint32_t __cdecl d2client_stash_mouse(void* routine, uint8_t* message) SD_SYMBOL(d2client_stash_mouse);
extern uint8_t d2client_stash_press[] SD_SYMBOL(d2client_stash_press);
extern uint8_t d2client_stash_release[] SD_SYMBOL(d2client_stash_release);
extern volatile uint32_t d2client_mouse_x SD_SYMBOL(d2client_ptMouseX);
extern volatile uint32_t d2client_mouse_y SD_SYMBOL(d2client_ptMouseY);
extern volatile uint32_t d2client_press_state SD_SYMBOL(d2client_stash_press_state);
extern volatile uint32_t d2client_release_block[] SD_SYMBOL(d2client_stash_release_block);

/* D2Client::D2LoadBuySelBtn (+0x509C0): its result is a value of its own, so a check can tell it. */
uint32_t __stdcall d2client_D2LoadBuySelBtn(void) SD_SYMBOL(d2client_D2LoadBuySelBtn);
uint32_t __stdcall d2client_D2LoadBuySelBtn(void)
{
    standin_record_call("D2Client::D2LoadBuySelBtn", "=u", 0x509C0B17u);
    return 0x509C0B17u;
}

/* VD2SendToServer3 (D2Client+0x143E0): ebx = the length; stack: the message. On the network to the server. */
uint32_t d2client_deliver_to_server(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2client_deliver_to_server);
uint32_t d2client_deliver_to_server(const uint32_t* regs, const uint32_t* stack)
{
    standin_net_send_to_server((const void*)stack[0], regs[4]);
    return 0;
}

/* D2Client+0xAE900: the game's own handling of a 0x9D message, given the frame's copy. */
void __cdecl d2client_own_message(const uint8_t* copy) SD_SYMBOL(d2client_own_message);
void __cdecl d2client_own_message(const uint8_t* copy)
{
    standin_record_call("D2Client+0xAE900", "pu", copy, (uint32_t)copy[1]);
}

/* The game's message id 0x9D is 36 bytes long. */
#define CUSTOM_MESSAGE_ID 0x9D
#define CUSTOM_MESSAGE_SIZE 36

/* The id of the save image's download: the client's handling of it at +0x43900. */
#define SAVE_DOWNLOAD_ID 0xB3
#define SAVE_MESSAGE_COPY 0x108

void __cdecl d2client_save_message(const uint8_t* message, uint32_t length) SD_SYMBOL(d2client_save_message);

/* The client's handling of its queue, once a frame: each message by its id, oldest first. A 0x9D message
 * goes through the game's handler of that id (its copy is exactly 36 bytes: a shorter one is zero-filled,
 * a longer one cut); a 0xB3 message (the save image's download) goes through +0x43900; the others are
 * the game's own business and leave only the network's record. */
static int run_receive_messages(uintptr_t arg)
{
    (void)arg;
    int handled = 0;
    uint32_t length;
    uint8_t* message;
    while ((message = standin_net_receive(&length)) != NULL) {
        if (length > 0 && message[0] == SAVE_DOWNLOAD_ID) d2client_save_message(message, length);
        if (length > 0 && message[0] == CUSTOM_MESSAGE_ID) {
            uint8_t copy[CUSTOM_MESSAGE_SIZE] = {0};
            memcpy(copy, message, length < sizeof copy ? length : sizeof copy);
            uint32_t result = d2client_receive_9d(copy);
            standin_record_call("D2Client+0xAE800", "pu=u", copy, (uint32_t)copy[1], result);
        }
        standin_net_free(message);
        ++handled;
    }
    return handled;
}

void __cdecl d2client_character_file(void) SD_SYMBOL(d2client_character_file);
void __stdcall d2client_release_items(void* unit) SD_SYMBOL(d2client_release_items);
extern char d2client_character_name[16] SD_SYMBOL(d2client_character_name);

/* +0x43900: the message into its frame, at most 0x108 bytes, the rest of the copy zero. */
void __cdecl d2client_copy_message(uint8_t* frame, const uint8_t* message, uint32_t length) SD_SYMBOL(d2client_copy_message);
void __cdecl d2client_copy_message(uint8_t* frame, const uint8_t* message, uint32_t length)
{
    memset(frame, 0, SAVE_MESSAGE_COPY);
    memcpy(frame, message, length < SAVE_MESSAGE_COPY ? length : SAVE_MESSAGE_COPY);
}

/* The client's look for its character's file (+0x14540), under the player's name or (character_file_named)
 * the name arg points at. */
static int character_file(const char* name)
{
    memset(d2client_character_name, 0, sizeof d2client_character_name);
    if (name) strncpy(d2client_character_name, name, sizeof d2client_character_name - 1);
    d2client_character_file();
    return 0;
}

static int run_character_file(uintptr_t arg)
{
    (void)arg;
    const uint8_t* player = (const uint8_t*)standin_player();
    return character_file(player ? *(const char* const*)(player + 0x14) : NULL);
}

static int run_character_file_named(uintptr_t arg) { return character_file((const char*)arg); }

/* +0xA5D00: the client's release of an item ends its life: recorded as the routine's call, then freed when
 * it is a client unit (a server's unit is the server's to free). */
void __stdcall d2client_free_item(void* item) SD_SYMBOL(d2client_free_item);
void __stdcall d2client_free_item(void* item)
{
    standin_record_call("D2Client+0xA5D00", "p=u", item, 0u);
    if (standin_unit_side(item) == STANDIN_CLIENT) standin_free_unit(item);
}

/* arg: the unit whose items the client releases (the player when 0). */
static int run_release_items(uintptr_t arg)
{
    void* unit = arg ? (void*)arg : standin_player();
    if (unit) d2client_release_items(unit);
    return 0;
}

/* The client sends the command word arg as the game's 3-byte message 0x3A through +0x143E0. */
static int run_send_command(uintptr_t arg)
{
    uint8_t message[3] = {0x3A, (uint8_t)arg, (uint8_t)(arg >> 8)};
    d2client_send_message(message, sizeof message);
    return 0;
}

/* The draw descriptor of the game's own globe sprites (frame at 0, cell file at 52). */
uint8_t d2client_globe_image[68] SD_SYMBOL(d2client_globe_image);
uint8_t d2client_globe_image[68];

/* The hover text buffer holds the world's text (the game's own lines, an item name) when the game
 * reaches the two item text sites: 0x400 wide characters. */
void __cdecl d2client_item_text_begin(wchar_t* buffer) SD_SYMBOL(d2client_item_text_begin);
void __cdecl d2client_item_text_begin(wchar_t* buffer)
{
    memset(buffer, 0, 0x800);
    const uint16_t* text = standin_hover_text();
    for (int i = 0; i < 0x3FF && text[i]; ++i) buffer[i] = (wchar_t)text[i];
}

void __cdecl d2client_item_text_end(const char* name, const wchar_t* buffer) SD_SYMBOL(d2client_item_text_end);
void __cdecl d2client_item_text_end(const char* name, const wchar_t* buffer)
{
    standin_record_observation(name, (const uint16_t*)buffer);
}

void* __fastcall d2client_D2GetClientUnitFromGUID(uint32_t id, int type) SD_SYMBOL(d2client_D2GetClientUnitFromGUID);
void* __fastcall d2client_D2GetClientUnitFromGUID(uint32_t id, int type)
{
    void* unit = standin_find_unit(id, (uint32_t)type);
    standin_record_call("D2Client::D2GetClientUnitFromGUID", "ui=p", id, type, unit);
    return unit;
}

void* __stdcall d2client_GetPlayerUnit(void) SD_SYMBOL(d2client_GetPlayerUnit);
void* __stdcall d2client_GetPlayerUnit(void)
{
    void* player = standin_player();
    standin_record_call("D2Client::GetPlayerUnit", "=p", player);
    return player;
}

/* The game's own globe text, where the plug-in's globe value texts are not drawn. */
void __fastcall d2client_own_globe_text(uint32_t text_id, uint32_t unused, int current, int maximum)
    SD_SYMBOL(d2client_own_globe_text);
void __fastcall d2client_own_globe_text(uint32_t text_id, uint32_t unused, int current, int maximum)
{
    (void)unused;
    standin_record_call("D2Client+0x27800", "uii", text_id, current, maximum);
}

/* Bound as both D2Client::D2ClientMsgTop and D2Client::D2PrintGameString (one routine at one offset);
 * recorded under the second name. */
void __stdcall d2client_D2ClientMsgTop(const wchar_t* text, int colour) SD_SYMBOL(d2client_D2ClientMsgTop);
void __stdcall d2client_D2ClientMsgTop(const wchar_t* text, int colour)
{
    standin_record_call("D2Client::D2PrintGameString", "wi", text, colour);
}

/* VD2GetUIToggle: eax = panel; non-zero while the panel is open. */
uint32_t d2client_ui_toggle_answer(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2client_ui_toggle_answer);
uint32_t d2client_ui_toggle_answer(const uint32_t* regs, const uint32_t* stack)
{
    (void)stack;
    return (uint32_t)standin_panel(regs[7]);
}

/* VD2SetColorPopup: edi = text, stack: colour; colours the text in place with the game's colour escape
 * (U+00FF, 'c', the colour's digit) and answers the text. */
uint32_t d2client_color_popup_answer(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2client_color_popup_answer);
uint32_t d2client_color_popup_answer(const uint32_t* regs, const uint32_t* stack)
{
    wchar_t* text = (wchar_t*)regs[0];
    if (!text) return 0;
    size_t n = wcslen(text);
    memmove(text + 3, text, (n + 1) * sizeof *text);
    text[0] = 0xFF;
    text[1] = L'c';
    text[2] = (wchar_t)(L'0' + stack[0]);
    return (uint32_t)text;
}

static int run_control_panel(uintptr_t arg) { (void)arg; d2client_draw_control_panel(); return 0; }
static int run_draw_client(uintptr_t arg) { (void)arg; d2client_draw_client(); return 0; }
static int run_load_interface(uintptr_t arg) { (void)arg; d2client_init_interface(); return 0; }
static int run_release_interface(uintptr_t arg) { (void)arg; d2client_release_interface(); return 0; }
static int run_level_text(uintptr_t arg) { d2client_draw_level_text(arg ? (void*)arg : standin_player(), 100); return 0; }

/* arg: a game record (its 16-bit value at offset 32); 0 takes one holding 1234. */
static int run_value_text(uintptr_t arg)
{
    static uint8_t record[64];
    static const int x = 200;
    *(uint16_t*)(record + 32) = 1234;
    d2client_draw_value_text(&x, arg ? (const void*)arg : record);
    return 0;
}
static int run_item_text_a(uintptr_t arg) { d2client_item_text_a((void*)arg); return 0; }
static int run_item_text_b(uintptr_t arg) { d2client_item_text_b((void*)arg); return 0; }
static int run_animated_image(uintptr_t arg) { (void)arg; d2client_draw_animated_image(); return 0; }
static int run_floor_value(uintptr_t arg) { d2client_floor_value((int)arg); return 0; }

/* The globes' values in points, from the world's player (stats 6 to 9, in 1/256 of a point); 0 without. */
static int run_globe_text(uintptr_t arg)
{
    void* p = arg ? (void*)arg : standin_player();
    d2client_draw_globe_text(standin_stat(p, 6, 0) >> 8, standin_stat(p, 7, 0) >> 8, standin_stat(p, 8, 0) >> 8,
                             standin_stat(p, 9, 0) >> 8);
    return 0;
}

/* The game's window-message record of a mouse event (Storm's sWinMessage): the pointer's x and y as 16-bit
 * values at 0x0C and 0x0E, from the world's mouse (D2Client::ptMouseX, ptMouseY); 0x18 and 0x1C are what
 * Storm::D2FreeMessage sets. A fresh record for every event. */
static uint8_t g_mouse_message[0x40];

static uint8_t* mouse_message(void)
{
    memset(g_mouse_message, 0, sizeof g_mouse_message);
    *(uint16_t*)(g_mouse_message + 0x0C) = (uint16_t)d2client_mouse_x;
    *(uint16_t*)(g_mouse_message + 0x0E) = (uint16_t)d2client_mouse_y;
    return g_mouse_message;
}

/* A press in the stash window (+0x9B800 through the dispatch +0x9BA00): recorded with the message, its x
 * and y, the result, and then the press state +0x11C600 and the message's word at 0x18. */
static int run_stash_press(uintptr_t arg)
{
    (void)arg;
    uint8_t* message = mouse_message();
    uint32_t result = d2client_stash_mouse(d2client_stash_press, message);
    standin_record_call("D2Client+0x9B800", "puu=u;uu", message, (uint32_t)d2client_mouse_x,
                        (uint32_t)d2client_mouse_y, result, d2client_press_state, *(uint32_t*)(message + 0x18));
    return (int)result;
}

/* A release (+0x9B600): as a press, then the release state's four words A - 8, A - 4, A (+0x11C708) and
 * A + 0x64, and the message's word at 0x18. */
static int run_stash_release(uintptr_t arg)
{
    (void)arg;
    uint8_t* message = mouse_message();
    uint32_t result = d2client_stash_mouse(d2client_stash_release, message);
    const volatile uint32_t* block = d2client_release_block; /* A - 8 */
    standin_record_call("D2Client+0x9B600", "puu=u;uuuuu", message, (uint32_t)d2client_mouse_x,
                        (uint32_t)d2client_mouse_y, result, block[0], block[1], block[2], block[27],
                        *(uint32_t*)(message + 0x18));
    return (int)result;
}

static int run_draw_stash(uintptr_t arg) { (void)arg; d2client_draw_stash(); return 0; }
static int run_stash_window(uintptr_t arg) { (void)arg; d2client_run_stash_window(); return 0; }

/* arg: the unit whose inventory is walked (0: the player). */
static int run_walk_items(uintptr_t arg)
{
    uint8_t* unit = arg ? (uint8_t*)arg : (uint8_t*)standin_player();
    if (unit) d2client_walk_items(*(void**)(unit + 0x60));
    return 0;
}

/* The item-type test at +0x8C7C2 asks whether the item is of type 26; arg: the item. */
void __cdecl d2client_item_type_test(void* item, int type) SD_SYMBOL(d2client_item_type_test);
static int run_item_type_test(uintptr_t arg) { d2client_item_type_test((void*)arg, 26); return 0; }

static const standin_entry kEntries[] = {
    {"draw_control_panel", run_control_panel},   /* damage drawing, both globes and, inside, the globe draws */
    {"draw_client", run_draw_client},             /* the globe draws alone */
    {"load_interface", run_load_interface},       /* the interface-load site */
    {"release_interface", run_release_interface}, /* the interface-release site */
    {"draw_level_text", run_level_text},          /* the level-text site; arg: the unit (0: the player) */
    {"draw_value_text", run_value_text},          /* the value-text site */
    {"item_text_a", run_item_text_a},             /* an item-description site; arg: the item */
    {"item_text_b", run_item_text_b},             /* the other item-description site; arg: the item */
    {"draw_animated_image", run_animated_image},  /* InstallAnimatedImage's call at +0x6B6B2 */
    {"floor_value", run_floor_value},             /* InstallValueFloorPatch's site at +0xBD929; arg: the value */
    {"draw_globe_text", run_globe_text},          /* the globe texts at +0x276B5 and +0x27767; arg: the unit
                                                     whose stats they show (0: the player) */
    {"receive_messages", run_receive_messages},   /* the local client's queue; 0x9D at InstallCustomPackets' +0xAE895 */
    {"send_command", run_send_command},           /* message 0x3A with the word arg, through +0x143E0 */
    {"character_file", run_character_file},       /* +0x1457B: the client's character file, its upload point */
    {"character_file_named", run_character_file_named}, /* the same; arg: the name */
    {"release_client_items", run_release_items},  /* +0xA5C93; arg: the unit (0: the player) */
    {"draw_stash", run_draw_stash},               /* the stash window's call at +0x99A55 */
    {"stash_press", run_stash_press},             /* a press at the world's mouse, the call at +0x9B8A5 */
    {"stash_release", run_stash_release},         /* a release at the world's mouse, the call at +0x9B6D8 */
    {"stash_window_end", run_stash_window},       /* the end at +0x8CC3A of the routine +0x8CB00 */
    {"walk_items", run_walk_items},               /* the calls at +0x8D433 and +0x8D4CA; arg: the unit (0: the player) */
    {"client_item_type_test", run_item_type_test}, /* InstallItemTypeRules' call at +0x8C7C2; arg: the item */
};

SD_MODULE("D2Client.dll", kEntries, sizeof kEntries / sizeof kEntries[0])
