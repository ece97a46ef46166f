/*
 * Moves whole files between disk and memory and turns stream and filesystem failures into
 * InputError, so a caller gets complete bytes or an exception.
 */
#include "files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "tool_errors.h"

namespace sprites {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path)
{
    std::error_code ec;
    // Opening a folder as a stream succeeds on some systems, so it is ruled out by name first. A
    // missing path gives false here and fails at the open below.
    if (std::filesystem::is_directory(path, ec)) throw InputError(path.string() + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(path.string() + ": cannot open for reading");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw InputError(path.string() + ": read failed");
    return bytes;
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) throw InputError(path.parent_path().string() + ": cannot create folder: " + ec.message());
    }
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw InputError(path.string() + ": cannot open for writing");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show up only now; the state must be
        // tested after this.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            throw InputError(path.string() + ": write failed");
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // A second error code keeps the rename's own error for the message below.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw InputError(path.string() + ": cannot replace: " + ec.message());
    }
}

}  // namespace sprites
