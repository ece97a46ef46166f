#pragma once
// The most pages a load makes of one row, in plain types: the plug-in refuses a file past them and
// velmora-stash reports such a file as damaged (stash/page_cap.h says why they are what they are).
#include <cstdint>

constexpr std::uint32_t PersonalRowLoadBound = 1000;   // the cap's 300 and room for pages of items held at loads
constexpr std::uint32_t SharedRowLoadBound = 1000000;  // the cap's 918,500 and room for characters' older rows
