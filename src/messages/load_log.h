#pragma once
// The load log's file path, composed as D2String::LogMsg opens it (host/load_log_file.h).
#include "host/load_log_file.h"
