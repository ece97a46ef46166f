/*
 * Replays the damage list's rules on plain data to predict which numbers a frame prints. Receive
 * appends entries in arrival order, and Frame expires, trims and reads that same vector, so both
 * need ticks from one clock.
 */
#include "damage_model.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

std::uint32_t WordAt(const std::uint8_t* bytes, std::size_t offset)
{
    std::uint32_t word;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

constexpr std::uint8_t DamageSubtype = 32;
constexpr std::size_t Shown = 7;
constexpr std::uint32_t Lifetime = 400;

}  // namespace

bool DamageModel::Receive(const std::uint8_t* copy, std::uint32_t tick)
{
    if (copy[1] != DamageSubtype)
        return false;
    const std::uint32_t misc = WordAt(copy, 0x20);
    // The word at 0x20 holds the colour in its low byte and the unit type in the next one: 0x0109
    // is type 1, colour 9.
    const std::uint32_t type = (misc >> 8) & 0xFF;
    if (type != 0 && type != 1)
        return false;  // only players and monsters take damage: any other code is dropped on receipt
    entries_.push_back(Entry{type, WordAt(copy, 0x18), WordAt(copy, 0x1C), misc & 0xFF, tick + Lifetime});
    return true;
}

std::size_t DamageModel::Frame(std::uint32_t tick, std::vector<ExpectedPrint>* prints)
{
    if (prints)
        prints->clear();
    largestBefore_ = std::max(largestBefore_, entries_.size());
    bool expired = false;
    // An entry received at tick 1000 expires at 1400 and can go from 1401 on. The loop must stop
    // after the erase, which invalidates its iterator; a second expired entry waits for the next
    // frame.
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->expiry < tick) {
            entries_.erase(entry);
            expired = true;
            break;
        }
    }
    // Trimmed in a frame that expired an entry too, so that no pass leaves more than 7.
    if (entries_.size() > Shown)
        entries_.resize(Shown);
    largestAfter_ = std::max(largestAfter_, entries_.size());
    if (expired)
        return 0;
    std::size_t drawn = 0;
    // Entries of unknown units are not drawn, yet they still take up places among the seven kept.
    for (const Entry& e : entries_) {
        if (!known_.count({e.unitId, e.unitType}))
            continue;
        ++drawn;
        if (prints)
            prints->push_back(ExpectedPrint{DamageText(e.amount), e.colour});
    }
    return drawn;
}

std::string DamageText(std::uint32_t amount)
{
    // An amount of 384000 is shown as 1500 and prints "1.5K"; a shown 999999 stays in the K range
    // and rounds to "1000.0K".
    const std::uint32_t shown = amount >> 8;
    wchar_t text[32];
    if (shown >= 1000000)
        std::swprintf(text, 32, L"%.1fM", shown / 1000000.0);
    else if (shown >= 1000)
        std::swprintf(text, 32, L"%.1fK", shown / 1000.0);
    else
        std::swprintf(text, 32, L"%d", static_cast<int>(shown));
    std::string narrow;
    for (const wchar_t* p = text; *p; ++p)
        narrow += static_cast<char>(*p);
    return narrow;
}

std::uint8_t DominantColour(std::int32_t physical, std::int32_t fire, std::int32_t lightning, std::int32_t magic,
                            std::int32_t cold, std::int32_t poison)
{
    const std::pair<std::int32_t, std::uint8_t> order[] = {
        {physical, 0}, {magic, 8}, {fire, 1}, {cold, 3}, {lightning, 9}, {poison, 2}};
    std::int32_t best = physical;
    std::uint8_t colour = 0;
    // Only a strictly larger amount wins, so a tie goes to the earlier row: fire 20 and lightning
    // 20 over physical 10 give fire's 1.
    for (const auto& [amount, c] : order)
        if (amount > best) {
            best = amount;
            colour = c;
        }
    return colour;
}
