/*
 * Changes the file version inside an executable by editing its bytes directly. The whole file is
 * read into memory, the fixed version block is found by its signature and patched, the version
 * text is replaced if it fits, and everything is written back to the same path. All edits are in
 * place, so the size and all offsets stay the same, and a failure before the final write leaves
 * the file untouched.
 */
#include "exe_version.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

bool SetExeFileVersion(const std::string& path, const std::string& version)
{
    unsigned v[4];
    if (std::sscanf(version.c_str(), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // VS_FIXEDFILEINFO starts with its signature 0xFEEF04BD; the version words follow its struct version.
    const char signature[4] = {'\xBD', '\x04', '\xEF', '\xFE'};
    const std::size_t at = bytes.find(std::string(signature, 4));
    if (at == std::string::npos || at + 16 > bytes.size()) return false;
    const std::uint32_t ms = (v[0] << 16) | (v[1] & 0xFFFF), ls = (v[2] << 16) | (v[3] & 0xFFFF);
    std::memcpy(&bytes[at + 8], &ms, 4);   // dwFileVersionMS
    std::memcpy(&bytes[at + 12], &ls, 4);  // dwFileVersionLS

    // The FileVersion text (UTF-16) beside it, when the new text has the same length.
    std::string key;
    for (char c : std::string("FileVersion")) {
        key += c;
        key += '\0';
    }
    const std::size_t k = bytes.find(key, at);
    if (k != std::string::npos) {
        std::size_t value = k + key.size() + 2;  // behind the key's terminator
        while (value < bytes.size() && bytes[value] == '\0') ++value;
        std::size_t end = value;
        while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0')) end += 2;
        // A text of another length would need the block's size fields and offsets changed, so the
        // old one stays.
        if ((end - value) / 2 == version.size())
            for (std::size_t i = 0; i < version.size(); ++i) bytes[value + 2 * i] = version[i];
    }
    // The reading stream was closed at the end of its block, before the same path is truncated
    // here.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
