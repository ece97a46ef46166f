#pragma once
// The child flags of RunChild, taken out of the command line by main().
#include <string>

struct ChildMode {
    bool active = false;
    std::string name;  // the RunChild call whose body runs here
    std::string dir;   // where the test's children keep their record and exit files
};

ChildMode& CurrentChildMode();
// Removes the child flags from argv; returns the new argc.
int TakeChildFlags(int argc, char** argv);
