/*
 * Packs frames into one grid picture and cuts such a grid apart again. Both directions number the
 * cells alike, with frame i in column i % columns and row i / columns, and both turn a column
 * count outside 1..count into a single row. Splitting returns whole cells, so padding that joining
 * put around a smaller frame stays part of the result.
 */
#include "sheet.h"

#include <algorithm>
#include <string>

#include "tool_errors.h"

namespace sprites {

dc6::Image join_sheet(const std::vector<dc6::Image>& frames, int columns)
{
    const int count = static_cast<int>(frames.size());
    // With no frames this gives one column, which keeps the division below from dividing by zero.
    if (columns <= 0 || columns > count) columns = std::max(count, 1);
    // Rounds up: 7 frames in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    int cell_w = 1, cell_h = 1;
    for (const dc6::Image& f : frames) {
        cell_w = std::max(cell_w, f.width);
        cell_h = std::max(cell_h, f.height);
    }
    dc6::Image sheet = dc6::blank_image(cell_w * columns, cell_h * std::max(rows, 1));
    for (int i = 0; i < count; ++i) {
        const dc6::Image& f = frames[i];
        const int left = (i % columns) * cell_w;
        // The height difference pushes a short frame down to the cell's bottom: 6 rows in a 10-row
        // cell start at row 4.
        const int top = (i / columns) * cell_h + (cell_h - f.height);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) sheet.at(left + x, top + y) = f.at(x, y);
    }
    return sheet;
}

std::vector<dc6::Image> split_sheet(const dc6::Image& sheet, int count, int columns)
{
    if (count < 1) throw InputError("sheet: frame count must be at least 1");
    if (columns <= 0 || columns > count) columns = count;
    const int rows = (count + columns - 1) / columns;
    if (sheet.width % columns != 0 || sheet.height % rows != 0)
        throw InputError("sheet: " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
                         " does not divide into " + std::to_string(columns) + " columns and " + std::to_string(rows) +
                         " rows of equal cells");
    const int cell_w = sheet.width / columns;
    const int cell_h = sheet.height / rows;
    std::vector<dc6::Image> frames;
    // Cells after the last frame are not read: 5 frames in 3 columns leave the sixth cell out.
    for (int i = 0; i < count; ++i) {
        dc6::Image f = dc6::blank_image(cell_w, cell_h);
        const int left = (i % columns) * cell_w;
        const int top = (i / columns) * cell_h;
        for (int y = 0; y < cell_h; ++y)
            for (int x = 0; x < cell_w; ++x) f.at(x, y) = sheet.at(left + x, top + y);
        frames.push_back(std::move(f));
    }
    return frames;
}

}  // namespace sprites
