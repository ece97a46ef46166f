/*
 * Gives the sprite tests their folders, runs the built tools and moves raw bytes to and from disk.
 * Paths start from the running test program's own folder: scratch folders lie below it and the
 * tools in a bin folder beside it. A typical test takes a scratch folder, writes its inputs there,
 * runs a tool with that folder as working directory and reads the results back.
 */
#include "sprites_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::filesystem::path GameFolder() { return std::filesystem::path(DirectoryOf(ThisProgramPath())); }

std::filesystem::path ScratchFolder()
{
    // Google Test gives null here when no test is running, so this may be called only from within
    // a test.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would otherwise create nested
    // folders.
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    const std::filesystem::path folder = GameFolder() / "sprite-scratch" / name;
    // Clears what an earlier run left. A second call in the same test returns the same folder,
    // emptied again.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

ProcessResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir)
{
    const std::filesystem::path program = GameFolder().parent_path() / "bin" / (tool + ".exe");
    std::string command = Quote(program.string());
    for (const std::string& a : args) command += " " + Quote(a);
    return RunProcess(command, workDir.string(), (workDir / (tool + ".output.txt")).string());
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector and no error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    // The buffer is not grown, so at + 3 must lie inside it. 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> OneFrameFile(int width, int height, std::uint32_t flip, const std::vector<std::uint8_t>& rows)
{
    std::vector<std::uint8_t> b;
    const auto append32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto length = static_cast<std::uint32_t>(rows.size());
    // Seven values of four bytes make 28, which is therefore the offset where the frame starts.
    for (std::uint32_t v : {6u, 1u, 0u, 0xEEEEEEEEu, 1u, 1u, 28u})  // header, then the one frame pointer
        append32(v);
    // The frame header adds 32 bytes, so the rows start at 60 and, with the three closing bytes,
    // end at 60 + length + 3. Five row bytes give 68.
    for (std::uint32_t v : {flip, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0u, 0u, 0u,
                            60u + length + 3u, length})
        append32(v);
    for (std::uint8_t r : rows) b.push_back(r);
    for (int i = 0; i < 3; ++i) b.push_back(0xEE);
    return b;
}
