// A network packet as one hexadecimal chat line.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "messages/d2string.h"

namespace {

constexpr char ColouredReceivedHeader[] = "$$4R $$2%3d$$4:$$0";
constexpr char ColouredSentHeader[] = "$$4S $$2%3d$$4:$$0";
constexpr char PlainReceivedHeader[] = "R %3d:";
constexpr char PlainSentHeader[] = "S %3d:";
constexpr char ByteFormat[] = "  %02X";
// Two spaces and two hexadecimal digits, the width ByteFormat gives for every byte value.
// FormatPacket advances by it without measuring, so the two must change together.
constexpr std::uint32_t ByteWidth = 4;
constexpr std::uint32_t DumpBufferSize = 1024;
constexpr std::size_t HeaderBufferSize = 64;

} // namespace

int D2String::GamePrintPacket(int direction, const void* data, std::uint32_t length)
{
    char text[DumpBufferSize] = {};
    // The limit leaves out the closing NUL: 1023 characters and the NUL fill the 1024 bytes.
    if (FormatPacket(direction, data, length, text, DumpBufferSize - 1, 1) == 0)
        return 0;
    return GamePrintInfo(text);
}

// Writes the header, then as many whole bytes as fit, and returns the characters written without
// the NUL. The output needs room for limit + 1 bytes; a header longer than the limit gives 0 and
// empty output.
std::uint32_t D2String::FormatPacket(int direction, const void* data, std::uint32_t length, char* output,
                                     std::uint32_t limit, int coloured)
{
    if (output == nullptr)
        return 0;
    output[0] = '\0';
    if (data == nullptr || length == 0)
        return 0;

    const char* format = coloured ? (direction ? ColouredReceivedHeader : ColouredSentHeader)
                                  : (direction ? PlainReceivedHeader : PlainSentHeader);
    char header[HeaderBufferSize] = {};
    std::snprintf(header, sizeof header, format, static_cast<int>(length));

    std::uint32_t count = static_cast<std::uint32_t>(std::strlen(header));
    if (count > limit)
        return 0;
    std::memcpy(output, header, count + 1);

    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A long packet is cut here while its header still shows the full length: for 300 bytes the
    // coloured header takes 18 characters, so a limit of 1023 leaves room for 251 bytes, ending at
    // 1022.
    for (std::uint32_t i = 0; i < length && count + ByteWidth <= limit; ++i) {
        // The extra byte is for the NUL, which the next round overwrites.
        std::snprintf(output + count, ByteWidth + 1, ByteFormat, bytes[i]);
        count += ByteWidth;
    }
    return count;
}
