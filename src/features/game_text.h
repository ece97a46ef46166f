#pragma once
// A small family of text operations over the game's own text routines (D2Win): formatting, measuring and
// printing aligned in a chosen font. Used by the globe value texts.
#include <cstddef>
#include <cstdint>

// The vertical offset added to y when printing in each game font, fonts 0 to 13.
inline constexpr int FontLineOffsetCount = 14;
extern const std::int32_t FontLineOffsets[FontLineOffsetCount];
// The offset of a font; 0 for a font outside the table, which is printed where it is asked for.
int FontLineOffset(int font);

enum class TextAlign : int { Left = 0, Centre = 1, Right = 2 };

// Formats the narrow format and its arguments (at most 4095 bytes, code page 936) and prints it at
// (x, y) in the font and colour given: x is the text's left edge, centre or right edge by the alignment,
// y is moved down by the font's line offset. The font the game had is set again afterwards. True.
bool DrawFormattedText(int x, int y, int alignment, int font, int colour, const char* format, ...);

// The pixel width of a narrow text (code page 936) in the font; the font's line offset into *lineOffset
// when asked for. The game's font stays as it was.
int GetTextWidth(const char* text, int font, int* lineOffset = nullptr);

// Prints text in the game's present font at x less its width shifted right by `shift` bits: with 0 it
// ends at x, with 1 it is centred on x.
void DrawTextShifted(const wchar_t* text, int x, int y, int colour, int shift, int last);

// Formats into buffer (capacity wide characters) as narrow text, then widens it in place, each byte
// sign-extended to one character. Returns buffer.
wchar_t* FormatNarrowAsWide(wchar_t* buffer, std::size_t capacity, const char* format, ...);
