/*
 * Turns verdicts into check names; EXPECT_TRUE reports a failure without leaving the loop, so the
 * name of a failed check is returned as well.
 */
#include "verdicts.h"

#include <gtest/gtest.h>

std::vector<std::string> PassedChecks(const std::vector<Verdict>& verdicts)
{
    std::vector<std::string> names;
    for (const Verdict& v : verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
        names.push_back(v.check);
    }
    return names;
}

std::set<std::string> PassedCheckSet(const std::vector<Verdict>& verdicts)
{
    const std::vector<std::string> names = PassedChecks(verdicts);
    return std::set<std::string>(names.begin(), names.end());
}
