#pragma once
// The items a Game.exe run listed (--run list_items): the {"items":...} lines of its record file.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The item lines, in the order listed.
std::vector<std::string> ListedItemLines(const std::string& recordFile);
// Their serials, each as often as it was listed.
std::multiset<std::uint32_t> ListedSerials(const std::string& recordFile);
