#pragma once
// Helpers for the start-up tests: Game.exe runs in fresh game folders, read through what Game.exe prints
// and what the control module records.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_folder.h"

// A code site: module file name and offset of its first byte.
using Site = std::pair<std::string, std::uint32_t>;

// The sites of InstallInterfaceHooks and InstallOrbs.
extern const std::set<Site> kInterfaceSites;
extern const std::set<Site> kOrbSites;
// The item-text sites and the 1.13c record sites (level text and value text).
extern const std::set<Site> kItemTextSites;
extern const std::set<Site> kRecordSites;
// Every site the start-up changes on a 1.13c game.
std::set<Site> AllSites();

std::set<Site> SitesOf(const std::vector<CodeChange>& changes);
const CodeChange* ChangeAt(const std::vector<CodeChange>& changes, const std::string& module, std::uint32_t offset);

// What Game.exe printed, one entry a line, without line ends.
std::vector<std::string> Lines(const GameRun& run);
// The lines that start with prefix, in order.
std::vector<std::string> LinesStartingWith(const GameRun& run, const std::string& prefix);

// The load address of "bound NAME at 0x..." in a start-up report, 0 when there is no such line.
std::uint32_t BoundAt(const GameRun& run, const std::string& binding);
// The sites the variant's dormant installers add, and every site its start-up changes on a 1.13c game.
extern const std::set<Site> kVariantSites;
std::set<Site> VariantSites();

// Game.exe with the variant build of the plug-in in place of Velmora.dll.
inline const char* const kVariantFile = "VelmoraDormant.dll";
GameRun RunVariantIn(const std::string& name, const std::vector<std::string>& commands, GameFolderOptions options = {});

// Where Game.exe reported the plug-in loaded, 0 when it was not.
std::uint32_t PluginAt(const GameRun& run);

// A run of an untouched 1.13c game with its start-up report, made once: the load addresses every other
// run of the same modules has too.
const GameRun& ReferenceRun();

// The absolute destination of the 5-byte call or jump that a change wrote at base + offset.
std::uint32_t CallDestination(const CodeChange& change, std::uint32_t base);

// "0x6FAB0000"-style text as the boxes print addresses: eight upper-case hex digits.
std::string Hex8(std::uint32_t value);

bool Writable(const std::string& reportLine);  // a "code ..." line ends in a writable protection
