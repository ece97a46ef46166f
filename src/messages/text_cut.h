#pragma once
// Where a wide game text cut to a given length may end.
#include <windows.h>

#include <cstddef>

// The longest length up to `keep` at which text may be cut: never inside a colour escape (U+00FF, "c",
// digit) nor between the halves of a surrogate pair, or the game would read the escape on into whatever
// follows the text.
inline std::size_t SafeCutLength(const wchar_t* text, std::size_t keep)
{
    constexpr wchar_t ColorEscape = 0x00FF;
    if (keep > 0 && IS_HIGH_SURROGATE(text[keep - 1]))
        --keep;
    for (;;) {
        if (keep >= 1 && text[keep - 1] == ColorEscape)
            keep -= 1;
        else if (keep >= 2 && text[keep - 2] == ColorEscape && text[keep - 1] == L'c')
            keep -= 2;
        else
            return keep;
    }
}
