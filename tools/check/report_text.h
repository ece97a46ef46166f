#pragma once
// The report of a game folder check as the program prints it: one section per part of the check, then
// the result. Lines a player's report needs are in plain words; every counted difference is in capitals
// (MISSING, NOT FOUND, DIFFERS, UNSUPPORTED, NOT READABLE) so that it can be found at a glance.
#include <string>

#include "folder_check.h"

namespace gamecheck {

std::string FormatReport(const FolderReport& report);

// The words of one site verdict ("ok", "already changed", "DIFFERS", ...).
std::string VerdictText(const SiteResult& result);

}  // namespace gamecheck
