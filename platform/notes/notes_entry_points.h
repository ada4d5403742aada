// The entry points of the design-notes library as the program binds them:
// by name from the first extension library that exports the first of them,
// or the built-in library. An entry point may stay unbound (null). Keys
// travel in buffers of 64 characters, terminator included.
#pragma once

struct NotesLibraryEntryPoints {
  void* (*OpenNotesFileWithOpenFlagsW)(const char16_t* path, unsigned char create, unsigned char unused) = nullptr;
  void (*CloseNotesFileW)(void* handle) = nullptr;
  int (*SetNoteW)(void* handle, const char16_t* key, const char16_t* value) = nullptr;
  int (*RemoveNoteW)(void* handle, const char16_t* key) = nullptr;
  int (*GetNoteLengthW)(void* handle, const char16_t* key) = nullptr;
  int (*GetNoteW)(void* handle, const char16_t* key, char16_t* buffer, int size) = nullptr;
  int (*GetNotesKeyCountW)(void* handle) = nullptr;
  int (*GetNotesKeysW)(void* handle, char16_t (*keys)[64], int count) = nullptr;
};

constexpr int kNoteKeyBufferSize = 64;

// The process's one table; the extension loader fills it.
NotesLibraryEntryPoints& BoundNotesLibrary();
// Binds the built-in library when no library was bound.
void BindBuiltInNotesLibrary();
