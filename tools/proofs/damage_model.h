#pragma once
// What the client's damage list must hold, kept beside the plug-in's from the messages the proof
// delivered: an entry for each subtype-32 message whose unit-type code is not 0xFF, pruned once a frame
// by the list's rules (one expired entry a frame, then at most 7 kept, nothing drawn in a frame that
// expired one). Each frame it says which numbers the pass must print, in order.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct ExpectedPrint {
    std::string text;
    std::uint32_t colour;
};

class DamageModel {
public:
    // The units the client knows, by (id, unit type).
    explicit DamageModel(std::set<std::pair<std::uint32_t, std::uint32_t>> known) : known_(std::move(known))
    {
        entries_.reserve(4096);
    }

    // A 36-byte message as the game's handler hands it on; true when it made an entry.
    bool Receive(const std::uint8_t* copy, std::uint32_t tick);
    // The pass of one frame at that tick: how many numbers it prints, and which into prints when given
    // (without them it touches no heap).
    std::size_t Frame(std::uint32_t tick, std::vector<ExpectedPrint>* prints);

    std::size_t size() const { return entries_.size(); }
    std::size_t largestBeforePass() const { return largestBefore_; }
    std::size_t largestAfterPass() const { return largestAfter_; }

private:
    struct Entry {
        std::uint32_t unitType, unitId, amount, colour, expiry;
    };
    std::set<std::pair<std::uint32_t, std::uint32_t>> known_;
    std::vector<Entry> entries_;
    std::size_t largestBefore_ = 0, largestAfter_ = 0;
};

// The text the pass prints for an amount (the shown value, amount >> 8, as "%d", "%.1fK" or "%.1fM").
std::string DamageText(std::uint32_t amount);

// The colour of a damage record's dominant kind, as the capture chooses it.
std::uint8_t DominantColour(std::int32_t physical, std::int32_t fire, std::int32_t lightning,
                            std::int32_t magic, std::int32_t cold, std::int32_t poison);
