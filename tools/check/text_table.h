#pragma once
// Rows of text cells printed as aligned columns, two spaces apart, the last column as long as it is.
#include <string>
#include <vector>

namespace gamecheck {

using TextRow = std::vector<std::string>;

// Every line indented by indent spaces, each ending in a newline.
std::string FormatTable(const std::vector<TextRow>& rows, std::size_t indent = 2);

}  // namespace gamecheck
