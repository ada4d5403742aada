// The program's pictures: the one URL object store, made at start-up and
// freed at shutdown, drawn through by layout, with the program's sites,
// downloads through the HTTP layer and idle work behind it.
#pragma once

class UrlObjectStoreService;

void StartPictureServices();
void StopPictureServices();
// Where the user came back from an outside editor: pictures changed on disk
// are read again and responses of outside editors taken; true when
// anything changed.
bool CheckPicturesForOutsideChanges();
// The application's store slot, made at start-up (it forwards to the store
// the program started, and is freed by the application).
UrlObjectStoreService* NewProgramStoreSlot();
// Runs the application's idle work once, as a message loop does when no
// message waits (the store's purges among it). The program calls it where
// its user interface has nothing else to do.
void RunIdleWork();
