// Extension libraries: each shared library in the configuration folder's
// "Extensions" folder becomes one global script object of class Extension;
// the library is loaded and initialised with the host callback table the
// first time a script reads that object. Libraries are never unloaded.
#pragma once

#include "platform/base/cstring.h"

struct JSContext;
class JSObject;

// The design-notes entry points, all bound from the first library that
// exports the first of them. Keys are 64-character buffers.
struct NotesLibraryEntryPoints {
  void* (*OpenNotesFileWithOpenFlagsW)(const char16_t* path, unsigned char, unsigned char) = nullptr;
  void (*CloseNotesFileW)(void* handle) = nullptr;
  int (*SetNoteW)(void* handle, const char16_t* key, const char16_t* value) = nullptr;
  int (*RemoveNoteW)(void* handle, const char16_t* key) = nullptr;
  int (*GetNoteLengthW)(void* handle, const char16_t* key) = nullptr;
  int (*GetNoteW)(void* handle, const char16_t* key, char16_t* buffer, int size) = nullptr;
  int (*GetNotesKeyCountW)(void* handle) = nullptr;
  int (*GetNotesKeysW)(void* handle, char16_t (*keys)[64], int count) = nullptr;
  void* GetSiteRootForFileW = nullptr;
  void* GetVersionNumW = nullptr;
  void* GetVersionNameW = nullptr;
};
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
