/* The world back as at load: every unit freed, every table of the stand-in emptied, the settings at their
 * defaults. Above every other file of the world, which it resets. */
#include "control.h"

STANDIN_API void standin_reset_world(void)
{
    standin_set_player(NULL);
    sd_free_every_unit();
    sd_client_units_reset();
    sd_world_tables_reset();
    sd_cell_rules_reset();
    sd_vars_reset();
    standin_pools_reset();
    standin_set_save_folder(NULL);
    standin_set_game_flag(0);
    standin_set_player(NULL);
    standin_set_screen(800, 600);
    standin_set_animated_image(0, 1);
    standin_set_stack_value(1);
    standin_set_hover_text(NULL);
    sd_places_reset();
    sd_skills_reset();
    sd_value_moves_reset();
    standin_release_keys();
}

void sd_world_init(void) { standin_reset_world(); }
