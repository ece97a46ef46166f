#pragma once
// Runs Game.exe without the plug-in, with a site's bytes poked into something that loses what the game
// still uses after it, and expects that site's check, and only it, to fail with the register or slot named.
#include <span>
#include <string>
#include <vector>

struct PokedSite {
    const char* module;
    const char* offset;
    const char* poke;               // hex bytes written over the site
    std::vector<std::string> run;   // the routine that reaches the site, with its argument
    const char* check;              // the after-site check that must fail
    const char* detail;             // a piece of its failure text ("edx ", "[esp+0] ")
};

void ExpectEachPokeFailsItsCheck(const char* folder, const std::vector<std::string>& world,
                                 std::span<const PokedSite> cases);
