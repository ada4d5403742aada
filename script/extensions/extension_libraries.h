// Extension libraries: each shared library in the configuration folder's
// "Extensions" folder becomes one global script object of class Extension;
// the library is loaded and initialised with the host callback table the
// first time a script reads that object. Libraries are never unloaded.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/notes/notes_entry_points.h"

struct JSContext;
class JSObject;

// The design-notes entry points, all bound from the first library that
// exports the first of them, into the process's one table.
const NotesLibraryEntryPoints& GetNotesLibraryEntryPoints();

// The configuration folder's "Extensions\".
CString GetExtensionFolder();
// Builds the extension objects from the extension folder; once per engine.
void ScanExtensionLibraries();
// The object of the file's script name (the leading letters, digits and
// "_"); the first file of a name wins. Null for an empty name.
JSObject* CreateExtensionObject(const CString& fileName, const CString& fullPath);
// Loads and initialises the object's library; a second call does nothing,
// also after a failed load.
void LoadExtensionLibrary(JSObject* extension);
// Each global gets one property per extension object, read through a getter
// that loads the library first. The first call scans.
void DefineExtensionGlobals(JSContext* cx, JSObject* global);
// After the engine is gone.
void ClearExtensionObjects();
