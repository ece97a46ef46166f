#pragma once
// The after-site checks a run reached, each expected to have passed with markers filled before its site.
#include <set>
#include <string>
#include <vector>

#include "records.h"

// Their names in the order reached; a check that failed, or found no markers, fails the calling test.
std::vector<std::string> PassedChecks(const std::vector<Verdict>& verdicts);
// The same as a set, for the runs that reach a site more than once.
std::set<std::string> PassedCheckSet(const std::vector<Verdict>& verdicts);
