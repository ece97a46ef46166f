#pragma once
// The live changes of the start-up sequence written into the stand-in's code of this test process, once:
// the code sections opened, the live sites through the installers and the two record sites through the start-up
// records. Every installer skips what is already in place, so this may run any number of times.
void InstallLiveChanges();
