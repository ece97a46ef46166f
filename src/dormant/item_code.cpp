/*
 * Reads an item class's code and stack limit at fixed offsets in its record, and packs code text
 * into a number, first character lowest.
 */
#include "dormant/item_code.h"

namespace {

constexpr std::size_t ItemCodeOffset = 0x80;
constexpr std::size_t ItemCodeSize = 4;
constexpr std::size_t ItemMaxStackOffset = 0xEC;

}  // namespace

std::string ItemCodeText(const ItemBIN* record)
{
    const char* code = reinterpret_cast<const char*>(record) + ItemCodeOffset;
    std::size_t length = 0;
    while (length < ItemCodeSize && code[length] != '\0')
        ++length;
    return std::string(code, length);
}

DWORD ItemCodeValue(const char* text)
{
    DWORD value = 0;
    bool ended = false;
    for (std::size_t i = 0; i < ItemCodeSize; ++i) {
        // Once ended is set, the short circuit stops reading text, so nothing behind the NUL is
        // touched.
        ended = ended || text[i] == '\0';
        const signed char byte = ended ? ' ' : static_cast<signed char>(text[i]);
        // Sign extension fills the higher bits: a first byte 0x80 gives 0xFFFFFF80, whatever
        // follows.
        value |= static_cast<DWORD>(static_cast<LONG>(byte)) << (8 * i);
    }
    return value;
}

DWORD ItemMaxStack(const ItemBIN* record)
{
    return RecordField<DWORD>(record, ItemMaxStackOffset);
}
