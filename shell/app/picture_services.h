// The program's pictures: the one URL object store, made at start-up and
// freed at shutdown, drawn through by layout, with the program's sites,
// downloads through the HTTP layer and idle work behind it.
#pragma once

void StartPictureServices();
void StopPictureServices();
// Runs one pass of the idle work queued (the store's purge). The program
// calls it where its user interface has nothing else to do.
void RunIdleWork();
