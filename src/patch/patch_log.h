#pragma once
// One time-stamped line in the load log "patchload_wr.log" of the current directory, in the load log's
// own format. Used by the patch records until they report through D2String::LogMsg.
void WriteLoadLogLine(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
