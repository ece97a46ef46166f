#pragma once
// Why some unverified bindings are doubted beyond being unverified: numbers that look taken from a table
// of another game version. The checker's report prints each under the unverified bindings.
#include <string_view>

#include "game_modules.h"

namespace gamecheck {

struct UnverifiedNote {
    GameModule module;
    std::string_view name;  // the binding's variable, without its class
    std::string_view why;
};

inline constexpr UnverifiedNote UnverifiedNotes[] = {
    {GameModule::D2Win, "D2CreateTextBox",
     "10017 looks a 1.10f number (CONTROL_Create there); D2Win was renumbered for 1.13c, no 1.13c value is public"},
    {GameModule::D2Win, "D2PrintLineOnTextBox",
     "10098 looks a 1.10f number (SMACK_Destroy there); D2Win was renumbered for 1.13c, no 1.13c value is public"},
};

}  // namespace gamecheck
