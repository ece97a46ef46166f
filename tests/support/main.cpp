// Entry of every test program: takes the child flags of RunChild, then runs GoogleTest. The control
// module's hooks are in place from its load on, so no message box ever shows or blocks.
#include <gtest/gtest.h>

#include "child_mode.h"
#include "standin.h"

int main(int argc, char** argv)
{
    standin_install_hooks();
    argc = TakeChildFlags(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
