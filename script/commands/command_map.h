// The commands of the configuration folder: the command files registered by
// command name while the menus load, and the command documents loaded from
// them on first use, which stay in the command map for the rest of the run.
// Command names are the files' names without folder and extension, in any
// case.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// A later registration of the same command name replaces the earlier path.
void RegisterCommandFile(const CString& path);
// 1 when the command of the path is loaded (already, or now); 0, with the
// open error in a message box, when its file cannot be opened.
int LoadCommandFile(const CString& path);
// The loaded command, loading a registered file on first use; null when
// the command is neither loaded nor registered.
CorvelDoc* FindJSCommand(const CString& name);
bool IsJSCommandAvailable(const CString& name);
// 1 when it was loaded: its document is closed and the next use reads its
// file again.
int UnloadJSCommand(const CString& name);
// At exit.
void UnloadAllJSCommands();
