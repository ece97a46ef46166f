// velmora-scenario: plays a scenario in the stand-in game with the plug-in, then writes the trace of what
// the plug-in did, one picture per drawn frame, and a short summary.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <system_error>

#include "default_scenario.h"
#include "files.h"
#include "game_commands.h"
#include "game_folder.h"
#include "picture.h"
#include "png_io.h"
#include "run_errors.h"
#include "run_game.h"
#include "scenario.h"
#include "summary.h"
#include "tool_errors.h"
#include "tool_options.h"
#include "trace.h"

namespace {
namespace fs = std::filesystem;
using namespace scenario;

// The defaults named in this text are set elsewhere: bgr and 120 seconds in Options, the output
// and game folders in run(). The exit codes come from run() and the handlers in main(). A change
// in any of those places needs one here too.
constexpr const char* kHelp =
    "Usage: velmora-scenario [SCENARIO.json] [options]\n"
    "\n"
    "Plays a scenario in the stand-in game with Velmora.dll (or VelmoraDormant.dll or\n"
    "VelmoraStash.dll, game.plugin): builds\n"
    "the game's world from it, starts Game.exe, plays its frames, and writes into the output folder\n"
    "  trace.jsonl     one JSON line per event: code changes, calls into the game, message boxes,\n"
    "                  the exit code (docs/trace.md)\n"
    "  frame-N.png     the picture of each frame that drew something, rendered from the trace\n"
    "  game/           the game folder it ran in; game-commands.txt, records.jsonl and\n"
    "                  game-output.txt: Game.exe's commands, the stand-in's records, Game.exe's output\n"
    "and prints a short summary. Without SCENARIO.json it plays the built-in default scenario\n"
    "(scenarios/default.json). The scenario format is in docs/scenario.md.\n"
    "\n"
    "  --out DIR             output folder (default: scenario-NAME in the current folder, NAME the\n"
    "                        scenario file's name without .json, or \"default\")\n"
    "  --game DIR            the built stand-in game (default: the folder game beside this\n"
    "                        program's folder, as the build makes it)\n"
    "  --last-frame          write only the picture of the last drawn frame\n"
    "  --palette FILE        colour the sprites with this 768-byte palette (the one the sprite\n"
    "                        set was made with); without it the project's own palette\n"
    "  --palette-order ORD   bgr (default, as the game's pal.dat) or rgb\n"
    "  --render TRACE        only draw the pictures of an existing trace into the output folder\n"
    "  --check               only read and check the scenario\n"
    "  --print-default       print the built-in default scenario\n"
    "  --timeout SECONDS     stop Game.exe if it runs longer (default 120)\n"
    "  --quiet               print nothing but errors\n"
    "  --help                this text\n"
    "\n"
    "Exit codes: 0 played and written (the game's own exit code is in the trace and the summary),\n"
    "1 bad scenario or input (nothing was started), 2 wrong command line, 3 the game folder, the\n"
    "game or the output failed.\n";

// The parsed command line. An empty optional means the option was not given, which is how run()
// and render_only() know to work out their own default; the paths stay plain text until then.
struct Options {
    std::optional<std::string> scenario_file;
    std::optional<std::string> out;
    std::optional<std::string> game;
    std::optional<std::string> render;
    std::optional<std::string> palette;
    dc6::ByteOrder order = dc6::ByteOrder::bgr;
    bool last_frame = false, check = false, print_default = false, quiet = false, help = false;
    unsigned timeout = 120;
};

// Each pass of the loop takes one argument: the flags are tried first, then the options with a
// value, and what none of them claims is taken as the scenario file. A repeated option overwrites
// the earlier one, so `--out a --out b` writes to b, while a second scenario file is an error.
Options parse_options(int argc, char** argv)
{
    sprites::ArgReader args = sprites::make_reader(argc, argv);
    Options o;
    while (!args.done()) {
        // Help only sets a flag and the parsing goes on, so a mistake later on the line still ends
        // in a usage error instead of the help text.
        if (args.take_flag("--help") || args.take_flag("-h")) o.help = true;
        else if (args.take_flag("--last-frame")) o.last_frame = true;
        else if (args.take_flag("--check")) o.check = true;
        else if (args.take_flag("--print-default")) o.print_default = true;
        else if (args.take_flag("--quiet")) o.quiet = true;
        else if (auto v = args.take_value("--out")) o.out = *v;
        else if (auto g = args.take_value("--game")) o.game = *g;
        else if (auto r = args.take_value("--render")) o.render = *r;
        else if (auto p = args.take_value("--palette")) o.palette = *p;
        else if (auto b = args.take_value("--palette-order")) o.order = sprites::parse_byte_order(*b);
        else if (auto t = args.take_value("--timeout")) o.timeout = static_cast<unsigned>(sprites::parse_count("--timeout", *t, 1, 3600));
        else {
            const std::string arg = args.take_positional();
            if (o.scenario_file) throw sprites::UsageError("one scenario at a time ('" + *o.scenario_file + "' and '" + arg + "')");
            o.scenario_file = arg;
        }
    }
    // This stands after the loop so that the clash is found whichever of the two comes first on
    // the line.
    if (o.render && o.scenario_file) throw sprites::UsageError("--render draws an existing trace; give no scenario with it");
    return o;
}

// The folder holding this executable, from which run() finds the default game: a program in
// C:\build\bin gives C:\build\bin, and run() goes one folder up to C:\build\game. The wide call
// keeps characters that the current code page lacks.
fs::path program_folder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, n)).parent_path();
}

// Paths as the user gave them, with forward slashes, which read the same under Wine and Windows.
std::string shown(const fs::path& p) { return p.generic_string(); }

// Pictures of an earlier run in the same folder would mix with this run's.
void remove_old_pictures(const fs::path& out)
{
    // The whole name has to match, so frame-12.png is deleted while frame-12-old.png and
    // trace.jsonl stay.
    static const std::regex kPicture("frame-[0-9]+\\.png");
    // Failures to open the folder or to delete a picture go into this code, which nothing reads:
    // an old picture that cannot be deleted does not stop the run.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(out, ec))
        if (e.is_regular_file(ec) && std::regex_match(e.path().filename().string(), kPicture)) fs::remove(e.path(), ec);
}

// Draws the pictures of a trace and returns their paths in trace order. The palette is loaded and
// every picture drawn in memory before the old files are removed, so an exception up to there
// leaves the earlier pictures in place. Files are named by the frame's own index, not by their
// position in the list: if only frames 0 and 2 drew something, the files are frame-0.png and
// frame-2.png.
std::vector<std::string> write_pictures(const std::vector<Event>& trace, const fs::path& out, const Options& o,
                                        std::vector<std::string>& warnings)
{
    const dc6::Palette palette = sprites::load_palette(o.palette, o.order);
    const std::vector<Picture> pictures = draw_pictures(trace, palette, o.last_frame, warnings);
    remove_old_pictures(out);
    std::vector<std::string> paths;
    for (const Picture& p : pictures) {
        const fs::path file = out / ("frame-" + std::to_string(p.frame) + ".png");
        const std::vector<std::uint8_t> png = sprites::encode_png(p.image);
        try {
            sprites::write_file(file, png);
        } catch (const std::exception& e) {
            // Whatever type write_file throws becomes a RunError, so that main() reports a failed
            // write as a failure of the run and not as bad input.
            throw RunError(e.what());
        }
        paths.push_back(shown(file));
    }
    return paths;
}

// Makes the output folder with any missing parents. A folder that already exists is accepted and
// its contents are kept.
void make_folder(const fs::path& out)
{
    std::error_code ec;
    if (fs::exists(out, ec) && !fs::is_directory(out, ec)) throw RunError(shown(out) + " exists and is not a folder");
    fs::create_directories(out, ec);
    if (ec) throw RunError("cannot create " + shown(out) + ": " + ec.message());
}

// Warnings go to stderr, apart from the summary on stdout, and are printed even with --quiet.
void print_warnings(const std::vector<std::string>& warnings)
{
    for (const std::string& w : warnings) std::fprintf(stderr, "velmora-scenario: warning: %s\n", w.c_str());
}

// Draws from the trace alone: no scenario is read and no game is started, though the sprite files
// are still read from the game folder that the trace names.
int render_only(const Options& o)
{
    const fs::path trace_file = *o.render;
    std::vector<Event> trace;
    try {
        trace = read_trace(trace_file);
    } catch (const RunError& e) {
        throw sprites::InputError(e.what());  // a trace given to draw is input like a scenario
    }
    // Without --out the pictures go beside the trace: runs/a/trace.jsonl gives runs/a. A bare
    // trace.jsonl has an empty parent path, hence the "." for the current folder. Older
    // frame-N.png files there are replaced.
    const fs::path out = o.out ? fs::path(*o.out) : trace_file.parent_path().empty() ? fs::path(".") : trace_file.parent_path();
    make_folder(out);
    std::vector<std::string> warnings;
    const std::vector<std::string> pictures = write_pictures(trace, out, o, warnings);
    print_warnings(warnings);
    if (!o.quiet) {
        if (pictures.empty()) std::printf("No frame of %s drew anything.\n", shown(trace_file).c_str());
        for (const std::string& p : pictures) std::printf("Picture: %s\n", p.c_str());
    }
    return kExitOk;
}

// Runs the one action the options ask for. The order of the tests decides when several are given:
// help wins over --print-default, and that over --render. Errors leave as exceptions, which main()
// turns into exit codes.
int run(int argc, char** argv)
{
    const Options o = parse_options(argc, argv);
    if (o.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (o.print_default) {
        std::fputs(default_scenario_text(), stdout);
        return kExitOk;
    }
    if (o.render) return render_only(o);

    // Everything about the scenario is checked before anything is made or started.
    const Scenario s = o.scenario_file ? load_scenario_file(*o.scenario_file)
                                       : parse_scenario(default_scenario_text(), kDefaultScenarioSource);
    // The loaded palette is dropped here and read again in write_pictures. This call is only for
    // its exception, which then comes before the game is played instead of after it, and under
    // --check as well.
    if (o.palette) sprites::load_palette(o.palette, o.order);  // a bad palette is bad input too
    if (o.check) {
        if (!o.quiet)
            std::printf("%s: a scenario of %zu frame%s, fine\n", s.source.c_str(), s.frames.size(), s.frames.size() == 1 ? "" : "s");
        return kExitOk;
    }

    const fs::path built = o.game ? fs::path(*o.game) : program_folder().parent_path() / "game";
    // The default output folder takes only the file's name, so maps/boss.json gives scenario-boss
    // in the current folder, not in maps. Scenario files of the same name in different folders
    // therefore share one output folder.
    const std::string stem = o.scenario_file ? fs::path(*o.scenario_file).stem().string() : "default";
    const fs::path out = o.out ? fs::path(*o.out) : fs::path("scenario-" + stem);
    // The built game is checked before the output folder is made, so a wrong --game leaves no new
    // folder behind.
    check_built_game(built);
    make_folder(out);
    const fs::path game = out / "game";
    make_game_folder(built, game, s);

    // The game's exit code does not decide this program's. A 2 only brings one of the warnings
    // below, chosen by whether plugin_base is zero, and the trace and pictures are still written.
    const GameResult result = run_game(game, game_commands(s), out / "game-commands.txt", out / "records.jsonl",
                                       out / "game-output.txt", o.timeout, s.launcher ? s.plugin : std::string());

    // The plug-in ends the game with -1, 0 or 1; 2 is Game.exe refusing one of its commands.
    if (result.exit_code == 2 && result.plugin_base == 0)
        std::fprintf(stderr, "velmora-scenario: warning: Game.exe refused its commands before the plug-in started (see %s)\n",
                     shown(out / "game-output.txt").c_str());
    else if (result.exit_code == 2)
        std::fprintf(stderr, "velmora-scenario: warning: Game.exe ended with 2, a command it refused (see %s)\n",
                     shown(out / "game-output.txt").c_str());
    // The game folder is passed on as an absolute path. Sprites are looked up under the folder the
    // trace records, so a relative one would make a later --render depend on the current folder.
    const fs::path trace_file = out / "trace.jsonl";
    write_trace(trace_file, build_trace(s, fs::absolute(game), result));
    // The pictures come from the trace as written, so that they show what the trace says.
    const std::vector<Event> trace = read_trace(trace_file);
    std::vector<std::string> warnings;
    Outputs outputs;
    outputs.trace = shown(trace_file);
    outputs.pictures = write_pictures(trace, out, o, warnings);
    outputs.startup = startup_lines(result.output);
    // This has to follow write_pictures, which fills the list while it draws.
    print_warnings(warnings);
    if (!o.quiet) std::fputs(summary(trace, outputs).c_str(), stdout);
    return kExitOk;
}

}  // namespace

// The first handler that fits wins, so the specific types must stand before std::exception; with
// that one first, every error would end with kExitRun.
int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const sprites::UsageError& e) {
        std::fprintf(stderr, "velmora-scenario: %s (see --help)\n", e.what());
        return kExitUsage;
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "velmora-scenario: %s\n", e.what());
        return kExitScenario;
    } catch (const sprites::InputError& e) {
        std::fprintf(stderr, "velmora-scenario: %s\n", e.what());
        return kExitScenario;
    } catch (const std::exception& e) {
        // RunError has no handler of its own and ends here, together with errors from the standard
        // library such as a filesystem_error.
        std::fprintf(stderr, "velmora-scenario: %s\n", e.what());
        return kExitRun;
    }
}
