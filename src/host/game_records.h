#pragma once
// Every offset of a game record that the plug-in reads or writes (1.13c), each named once. The records are
// the game's and mostly opaque to the plug-in (host/game_types.h); a field is read with RecordField at its
// offset here. Where the plug-in lays a record out as a struct, its static_asserts pin the offsets below.
#include <cstddef>
#include <cstdint>

// UnitAny: every unit (player, monster, object, missile, item, tile).
namespace unit_record {
constexpr std::size_t Type = 0x00;       // DWORD: 0 player, 1 monster, 2 object, 3 missile, 4 item
constexpr std::size_t Class = 0x04;      // DWORD: the class number (an item's, the item text record's)
constexpr std::size_t UpdateWord = 0x08; // DWORD: the word the stash's update messages name their unit by
constexpr std::size_t Id = 0x0C;         // DWORD: the unit's id
constexpr std::size_t Data = 0x14;       // the type's data record: player data, item data, object data
constexpr std::size_t Path = 0x2C;       // the path record; an item's position record
constexpr std::size_t Stats = 0x5C;      // the unit's stat block
constexpr std::size_t Inventory = 0x60;  // Inventory*
constexpr std::size_t Game = 0x80;       // GameStruct* (server units)
}  // namespace unit_record

// The unit type numbers of unit_record::Type that the plug-in tells apart.
namespace unit_type {
constexpr std::uint32_t Player = 0;
constexpr std::uint32_t Monster = 1;
constexpr std::uint32_t Object = 2;
constexpr std::uint32_t Missile = 3;
constexpr std::uint32_t Item = 4;
}  // namespace unit_type

// The path record of a moving unit (players, monsters, missiles): its map cell in 16.16 fixed point...
namespace path_record {
constexpr std::size_t X = 0x0C;  // DWORD
constexpr std::size_t Y = 0x10;  // DWORD
}  // namespace path_record

// ...and of a unit that stays where it is (objects, items on the ground): its map cell as words.
namespace static_path_record {
constexpr std::size_t X = 0x02;  // WORD
constexpr std::size_t Y = 0x06;  // WORD
}  // namespace static_path_record

// An item's position record (unit_record::Path of an item).
namespace item_position {
constexpr std::size_t Column = 0x0C;  // DWORD: the grid column; in the belt, the slot
constexpr std::size_t Row = 0x10;     // DWORD
}  // namespace item_position

// An item's data record (unit_record::Data of an item).
namespace item_data {
constexpr std::size_t UniqueIndex = 0x28;     // DWORD: the unique item's number
constexpr std::size_t Page = 0x45;            // BYTE: the inventory page; 0xFF on the body or in the belt
constexpr std::size_t OwnerInventory = 0x5C;  // Inventory*: the inventory that holds it
constexpr std::size_t Next = 0x64;            // UnitAny*: the next item of the same inventory (or page list)
constexpr std::size_t NodePage = 0x69;        // BYTE: the storage node: 1 the grid, 2 the belt, 3 equipped
constexpr std::uint8_t OnBodyOrBelt = 0xFF;   // Page
}  // namespace item_data

// A player's data record (unit_record::Data of a player).
namespace player_data {
constexpr std::size_t Name = 0x00;       // char[16]: the character's name
constexpr std::size_t NetClient = 0x9C;  // NetClient*: the player's client (server side)
constexpr std::size_t Stash = 0x16C;     // StashPlayerData: the stash's 28 bytes, where the plug-in put them
}  // namespace player_data

// An object's data record (unit_record::Data of an object).
namespace object_data {
constexpr std::size_t Destination = 0x04;  // BYTE: a portal's destination level
}  // namespace object_data

// Inventory: a unit's inventory record.
namespace inventory_record {
constexpr std::size_t Owner = 0x08;      // UnitAny*
constexpr std::size_t FirstItem = 0x0C;  // UnitAny*
}  // namespace inventory_record

// GameStruct: a server game.
namespace game_record {
constexpr std::size_t Pool = 0x1C;            // the game's memory pool
constexpr std::size_t KeepsCharacters = 0x70; // DWORD: non-zero when the game keeps characters (and their files)
constexpr std::size_t FirstClient = 0x88;     // NetClient*: the first client of the game
}  // namespace game_record

// NetClient: a server-side client.
namespace net_client {
constexpr std::size_t Number = 0x00;  // DWORD: the client's number
// WORD: the character's status, its low byte the .d2s status byte (0x04 hardcore, 0x20 expansion). From public
// descriptions of the server's client record; unverified on the game's modules.
constexpr std::size_t CharacterStatus = 0x0A;
constexpr std::size_t Next = 0x4A8;   // NetClient*: the game's next client
}  // namespace net_client

// Room: a room of a level.
namespace room_record {
constexpr std::size_t Layout = 0x10;  // the room's layout record
}  // namespace room_record

// A room's layout record: its rectangle in tiles of 5 map units.
namespace room_layout {
constexpr std::size_t Left = 0x34;    // LONG
constexpr std::size_t Top = 0x38;     // LONG
constexpr std::size_t Width = 0x3C;   // LONG
constexpr std::size_t Height = 0x40;  // LONG
}  // namespace room_layout

// ItemBIN: an item class's text record.
namespace item_text {
constexpr std::size_t Code = 0x80;        // char[4]: the item code, space-padded
constexpr std::size_t Level = 0xD4;       // LONG: the item level
constexpr std::size_t MaxStack = 0xEC;    // DWORD: the most a stack may hold
constexpr std::size_t StackByte = 0x132;  // BYTE: 0 or 1 leave a stack's quantity alone
}  // namespace item_text

// SkillsBIN: a skill's text record.
namespace skill_text {
constexpr std::size_t Level = 0x148;  // LONG: the skill's required level
}  // namespace skill_text

// DataTables: the block of the game's data tables.
namespace data_tables {
constexpr std::size_t UniqueItems = 0xC24;     // the unique-item records
constexpr std::size_t UniqueItemCount = 0xC28; // DWORD
}  // namespace data_tables

// A unique item's text record, UniqueItemSize bytes each.
namespace unique_item_text {
constexpr std::size_t Size = 0x14C;
constexpr std::size_t Flags = 0x2C;            // BYTE
constexpr std::uint8_t CarryOne = 0x04;        // Flags: a character carries one at most
}  // namespace unique_item_text

// StatsList: a unit's stat block and its flagged lists.
namespace stat_block {
constexpr std::size_t Flagged = 0x3C;         // StatsList*: the list flagged 0x40
constexpr std::size_t Entries = 0x48;         // the block's own entries...
constexpr std::size_t EntryCount = 0x4E;      // WORD: ...and their count
constexpr std::size_t ListEntries = 0x24;     // a flagged list's entries...
constexpr std::size_t ListEntryCount = 0x28;  // WORD: ...and their count
}  // namespace stat_block

// The game's damage record of one hit (signed 32-bit amounts).
namespace damage_record {
constexpr std::size_t Physical = 0x08;
constexpr std::size_t Fire = 0x10;
constexpr std::size_t Lightning = 0x1C;
constexpr std::size_t Magic = 0x20;
constexpr std::size_t Cold = 0x24;
constexpr std::size_t Poison = 0x28;
constexpr std::size_t Total = 0x4C;
}  // namespace damage_record

// The record whose value the record value text prints.
namespace value_text_record {
constexpr std::size_t Value = 0x20;  // WORD
}  // namespace value_text_record

// sWinMessage: a window message record of Storm.
namespace window_message {
constexpr std::size_t X = 0x0C;  // WORD: the pointer's column
constexpr std::size_t Y = 0x0E;  // WORD: its row
}  // namespace window_message
