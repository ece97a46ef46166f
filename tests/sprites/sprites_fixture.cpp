#include "sprites_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

std::filesystem::path GameFolder() { return std::filesystem::path(DirectoryOf(ThisProgramPath())); }

std::filesystem::path ScratchFolder()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    const std::filesystem::path folder = GameFolder() / "sprite-scratch" / name;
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
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> OneFrameFile(int width, int height, std::uint32_t flip, const std::vector<std::uint8_t>& rows)
{
    std::vector<std::uint8_t> b(60 + rows.size() + 3, 0xEE);
    std::fill(b.begin(), b.begin() + 60, std::uint8_t{0});
    Put32(b, 0, 6);
    Put32(b, 4, 1);
    Put32(b, 12, 0xEEEEEEEE);
    Put32(b, 16, 1);
    Put32(b, 20, 1);
    Put32(b, 24, 28);
    Put32(b, 28, flip);
    Put32(b, 32, static_cast<std::uint32_t>(width));
    Put32(b, 36, static_cast<std::uint32_t>(height));
    Put32(b, 52, static_cast<std::uint32_t>(60 + rows.size() + 3));
    Put32(b, 56, static_cast<std::uint32_t>(rows.size()));
    std::copy(rows.begin(), rows.end(), b.begin() + 60);
    return b;
}
