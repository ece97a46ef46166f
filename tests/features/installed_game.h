#pragma once
// The live changes of the start-up sequence written into the stand-in's code of this test process, once:
// the code sections opened, rows 1 to 12 through the installers and rows 13 and 14 through the start-up
// records. Every installer skips what is already in place, so this may run any number of times.
void InstallLiveChanges();
