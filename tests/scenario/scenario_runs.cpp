/*
 * Runs velmora-scenario.exe in a folder named after the run and turns the trace it writes into
 * JSON events that tests can query. RunScenario clears the folder, writes the scenario if one is
 * given, starts the program and fills a ScenarioRun from its exit code, output and trace.jsonl.
 * The other functions work from that result alone. Two runs under one name share a folder, so the
 * later one deletes the earlier one's pictures.
 */
#include "scenario_runs.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "game_folder.h"
#include "process.h"

namespace {

// Removes a test folder of an earlier run, files and folders alike.
void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        // FindFirstFileA has already delivered an entry, so the body runs before the search is
        // advanced.
        do {
            const std::string name = fd.cFileName;
            // Following these two entries would recurse into the same folder or its parent.
            if (name == "." || name == "..") continue;
            const std::string path = dir + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &fd));
        // An open search handle can keep the folder from being deleted, so it is closed before
        // RemoveDirectoryA, which removes only empty folders.
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

std::vector<nlohmann::ordered_json> ScenarioRun::events(const std::string& kind) const
{
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : trace)
        if (e.value("event", "") == kind) out.push_back(e);
    return out;
}

std::string ScenarioRun::picture(std::size_t frame) const
{
    return outDir + "\\frame-" + std::to_string(frame) + ".png";
}

ScenarioRun RunScenario(const std::string& name, const std::optional<std::string>& scenarioJson,
                        const std::vector<std::string>& extraArgs)
{
    const std::string build = GameBuildDir();
    const std::string dir = DirectoryOf(build) + "\\test-games\\scenario-" + name;
    RemoveTree(dir);
    MakeDirectories(dir);

    std::string cmd = Quote(DirectoryOf(build) + "\\bin\\velmora-scenario.exe");
    if (scenarioJson) {
        const std::string file = dir + "\\" + name + ".json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program starts.
        std::ofstream(file, std::ios::binary) << *scenarioJson;
        cmd += " " + Quote(file);
    }
    ScenarioRun run;
    run.outDir = dir + "\\out";
    cmd += " --out " + Quote(run.outDir) + " --game " + Quote(build);
    for (const std::string& a : extraArgs) cmd += " " + Quote(a);
    ProcessResult p = RunProcess(cmd, dir, dir + "\\program-output.txt");
    run.exitCode = p.exitCode;
    run.output = p.output;

    std::istringstream lines(ReadFileText(run.outDir + "\\trace.jsonl"));
    // Each non-empty line is one JSON value; a malformed line makes parse throw.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::ordered_json::parse(line));
    return run;
}

std::vector<std::vector<Printed>> PrintsByFrame(const ScenarioRun& run)
{
    std::vector<std::vector<Printed>> frames;
    for (const nlohmann::ordered_json& e : run.trace) {
        if (e.value("event", "") == "frame") frames.emplace_back();
        // Prints ahead of the first frame are dropped, since frames.back() needs an element. A
        // frame without prints keeps its empty list, so indexes still match frame numbers.
        if (e.value("event", "") != "call" || e.value("routine", "") != "D2Win::D2PrintString" || frames.empty())
            continue;
        const nlohmann::ordered_json& a = e["args"];
        frames.back().push_back({a[0].get<std::string>(), a[1].get<int>(), a[2].get<int>(), a[3].get<int>(),
                                 e.value("font", -1)});
    }
    return frames;
}
