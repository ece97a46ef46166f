/*
 * Aligns text cells in two passes: the first finds each column's widest cell, the second pads to
 * it. Rows may differ in length.
 */
#include "text_table.h"

#include <algorithm>

namespace gamecheck {

std::string FormatTable(const std::vector<TextRow>& rows, std::size_t indent)
{
    std::vector<std::size_t> widths;
    for (const TextRow& row : rows) {
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    std::string text;
    for (const TextRow& row : rows) {
        std::string line(indent, ' ');
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // A 3-character cell in a 5-wide column gets 5 - 3 + 2 = 4 spaces.
            if (i + 1 < row.size())
                line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        // Empty last cells would otherwise leave padding behind.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}

}  // namespace gamecheck
