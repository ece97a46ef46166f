/*
 * Picks the item lines out of a record file by their opening text and reads the serials straight
 * from them, without a JSON parser.
 */
#include "listed_items.h"

#include <fstream>

std::vector<std::string> ListedItemLines(const std::string& recordFile)
{
    std::vector<std::string> lines;
    std::ifstream in(recordFile);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{\"items\":", 0) == 0) lines.push_back(line);
    return lines;
}

std::multiset<std::uint32_t> ListedSerials(const std::string& recordFile)
{
    std::multiset<std::uint32_t> serials;
    for (const std::string& line : ListedItemLines(recordFile)) {
        const std::size_t at = line.find("\"serial\":");
        // The 9 is the length of "serial": with its quotes and colon, so stoul starts at the first
        // digit.
        if (at != std::string::npos) serials.insert(static_cast<std::uint32_t>(std::stoul(line.substr(at + 9))));
    }
    return serials;
}
