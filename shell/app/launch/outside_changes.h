// The watch over open pages whose files another program changed: on the
// user's return to the program (and when asked) each page's file is
// compared with what the page last read or wrote, and a changed page is
// reloaded, after asking when the preference "External File
// Synchronization"/"Synch Type" is 2 (0: only when forced, 1: silently).
#pragma once

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// Operations that write pages' files themselves hold the watch off while
// they run.
void SuspendOutsideChangeWatch();
void ResumeOutsideChangeWatch();

// Every open page, the scan starting over after each reload (a reload can
// open or close documents). Nothing while suspended, or when not forced
// and "Synch Type" is 0.
void CheckOpenDocumentsForOutsideChanges(bool force, int argument);
// 1 when the page was reloaded or its change accepted, else 0.
int CheckDocumentForOutsideChange(CorvelDoc* document, CorvelDoc* updateTemplateDocument, int argument);
// Only with "Synch Type" 2: whether any open page's file changed.
bool AnyDocumentChangedOnDisk();
// The first document of the repeating-region template, or null (none
// until the template updates exist).
CorvelDoc* FindUpdateTemplateDocument();
// The box on the thread's main window, restored first when minimised.
int ShowMessageOnMainWindow(const CString& text, UINT type);
