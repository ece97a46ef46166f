/* Inner interfaces of standin.dll between its files. */
#ifndef STANDIN_CONTROL_INTERNAL_H
#define STANDIN_CONTROL_INTERNAL_H

#include <windows.h>

#include "standin.h"

/* A growing text buffer for JSON records. */
typedef struct sd_text {
    char* data;
    size_t len, cap;
} sd_text;
void sd_text_put(sd_text* t, const char* s);
void sd_text_putn(sd_text* t, const char* s, size_t n);
void sd_text_printf(sd_text* t, const char* format, ...);
void sd_text_narrow(sd_text* t, const char* s);        /* {"a":"..."} or 0 for NULL */
void sd_text_wide(sd_text* t, const uint16_t* s);      /* {"w":"..."} or 0 for NULL */
void sd_text_hex(sd_text* t, const uint8_t* bytes, size_t n);
void sd_text_free(sd_text* t);
/* Appends the finished line to memory and to the record file; takes ownership of t's buffer. */
void sd_record_line(sd_text* t);

/* An after-site check's verdict; markers tells whether the site's registers were filled with markers
 * before it ("markers" in the record). */
void sd_record_site_verdict(const char* check, int ok, const char* detail, int markers);

/* Whether records are written (standin_set_recording); the record builders return early when not, so a
 * benchmarked frame spends nothing on them. */
int sd_recording(void);

void sd_lock(void);
void sd_unlock(void);

/* Code changes of every registered module as a JSON array. */
void sd_code_changes(sd_text* t);
/* World values written into a module that has just been registered. */
void sd_apply_vars(const char* file_name, void* base);

void sd_records_init(void);
void sd_world_init(void);
void sd_net_init(void);
/* The places and skills of the world, as at load (standin_reset_world). */
void sd_places_reset(void);
void sd_skills_reset(void);
#endif
