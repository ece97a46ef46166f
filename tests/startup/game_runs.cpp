/*
 * Turns a finished game run into values that tests can compare: changed sites, load addresses,
 * printed lines and call targets. Text goes through Lines, which strips line ends, then
 * LinesStartingWith, from whose result BoundAt and PluginAt parse an address, with 0 for none. The
 * site sets are namespace-scope objects built at start-up, so AllSites and VariantSites belong in
 * test bodies, not in another file's static initializers.
 */
#include "game_runs.h"

#include <cstdio>
#include <cstring>
#include <sstream>

const std::set<Site> kInterfaceSites = {
    {"D2Client.dll", 0x29294}, {"D2Client.dll", 0x27EE2}, {"D2Client.dll", 0x26F8D}, {"D2Win.dll", 0x134EE}};
const std::set<Site> kOrbSites = {{"D2Client.dll", 0x27340}, {"D2Client.dll", 0x273EE}, {"D2Client.dll", 0x27459},
                                  {"D2Client.dll", 0x27536}, {"D2Client.dll", 0x2929E}, {"D2Client.dll", 0x29299}};
const std::set<Site> kItemTextSites = {{"D2Client.dll", 0x941C0}, {"D2Client.dll", 0x92FE3}};
const std::set<Site> kRecordSites = {{"D2Client.dll", 0x5B582}, {"D2Client.dll", 0x5BBE0}};

std::set<Site> AllSites()
{
    // The four groups share no site, so the union has 4 + 6 + 2 + 2 = 14 entries.
    std::set<Site> all;
    for (const auto* group : {&kInterfaceSites, &kOrbSites, &kItemTextSites, &kRecordSites})
        all.insert(group->begin(), group->end());
    return all;
}

std::set<Site> SitesOf(const std::vector<CodeChange>& changes)
{
    // A site changed twice counts once, and the order of the changes is lost.
    std::set<Site> sites;
    for (const CodeChange& c : changes) sites.insert({c.module, c.offset});
    return sites;
}

// The pointer leads into the caller's vector and must not outlive it; null means that no change
// starts at exactly this offset.
const CodeChange* ChangeAt(const std::vector<CodeChange>& changes, const std::string& module, std::uint32_t offset)
{
    for (const CodeChange& c : changes)
        if (c.module == module && c.offset == offset) return &c;
    return nullptr;
}

std::vector<std::string> Lines(const GameRun& run)
{
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the \n; a leftover \r would defeat the end-of-line match in
        // Writable.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LinesStartingWith(const GameRun& run, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines(run))
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

std::uint32_t BoundAt(const GameRun& run, const std::string& binding)
{
    for (const std::string& line : LinesStartingWith(run, "bound " + binding + " at ")) {
        unsigned value = 0;
        // The 10 is the length of "bound " plus " at ", so for D2Client parsing starts at index
        // 18, on the 0x.
        if (std::sscanf(line.c_str() + binding.size() + 10, "0x%X", &value) == 1) return value;
    }
    return 0;
}

std::uint32_t PluginAt(const GameRun& run)
{
    for (const std::string& line : LinesStartingWith(run, "plugin ")) {
        std::size_t at = line.find(" loaded at ");
        unsigned value = 0;
        if (at != std::string::npos && std::sscanf(line.c_str() + at + 11, "0x%X", &value) == 1) return value;
    }
    return 0;
}

const std::set<Site> kVariantSites = {
    {"D2Client.dll", 0x276B5},  // InstallLifeTextRecord (a patch record)
    {"D2Client.dll", 0xBD929},  // InstallValueFloorPatch
    {"D2Client.dll", 0x6B6B2},  // InstallAnimatedImage
    {"D2Client.dll", 0xAE895},  // InstallCustomPackets: the jump of the client's message 0x9D
    {"D2Game.dll", 0xCC983},    // InstallCustomPackets: the server's handler of message 0x3A
    {"D2Game.dll", 0xDE36C},    // InstallDamageCapture: the damage routine's epilogue
};

std::set<Site> VariantSites()
{
    std::set<Site> all = AllSites();
    all.insert(kVariantSites.begin(), kVariantSites.end());
    return all;
}

GameRun RunVariantIn(const std::string& name, const std::vector<std::string>& commands, GameFolderOptions options)
{
    // Replaces any pluginFile the caller chose, so that the folder and the --plugin argument name
    // the same build.
    options.pluginFile = kVariantFile;
    std::vector<std::string> all = {"--plugin", kVariantFile};
    all.insert(all.end(), commands.begin(), commands.end());
    return RunGame(MakeGameFolder(name, options), all);
}

const GameRun& ReferenceRun()
{
    // Runs on the first call only; a failed run is kept too, so check exitCode before using its
    // addresses.
    static const GameRun run = RunGameIn("startup_reference", {"--startup-report"});
    return run;
}

std::uint32_t CallDestination(const CodeChange& change, std::uint32_t base)
{
    if (change.after.size() < 5) return 0;
    std::uint32_t field = 0;
    std::memcpy(&field, change.after.data() + 1, 4);
    // The displacement counts from the end of the 5-byte instruction and wraps at 32 bits, so
    // backward targets work: base 0x6FAB0000, offset 0x29294 and field 0xFFFFDFF7 give 0x6FAD7290.
    return base + change.offset + 5 + field;
}

std::string Hex8(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

bool Writable(const std::string& reportLine)
{
    auto endsWith = [&](const char* tail) {
        std::size_t n = std::strlen(tail);
        // The length test comes first because size() - n would wrap for a shorter line.
        return reportLine.size() >= n && reportLine.compare(reportLine.size() - n, n, tail) == 0;
    };
    return endsWith(": PAGE_EXECUTE_READWRITE") || endsWith(": PAGE_EXECUTE_WRITECOPY");
}
