// The built-in design-notes library. The notes of a file are key/value
// texts kept in "_notes\<file name>.qno" beside it (or in the file named
// with the first 27 characters of a longer name, when only that exists), as
// a small XML document. Every change is written at once and atomically: the
// new text goes to a temporary file in the same folder, is flushed to disk
// and renamed over the old one, so an interrupted write leaves the old
// notes whole. A notes file that exists but cannot be read is never opened,
// not even to be replaced, so its notes are not lost by a write.
#pragma once

// Null when the notes cannot be opened: no notes file (and create not
// set), an unreadable one, or a folder that cannot be made.
void* OpenNotesFileWithOpenFlagsW(const char16_t* pagePath, unsigned char create, unsigned char unused);
void CloseNotesFileW(void* handle);
// Keys have 1 to 63 characters; longer keys are refused (0), never cut.
int SetNoteW(void* handle, const char16_t* key, const char16_t* value);
int RemoveNoteW(void* handle, const char16_t* key);
// The value's length in characters; -1 when the key is absent.
int GetNoteLengthW(void* handle, const char16_t* key);
// The value and its terminator into buffer; 0 when absent or too long.
int GetNoteW(void* handle, const char16_t* key, char16_t* buffer, int size);
int GetNotesKeyCountW(void* handle);
// The first count keys, in key order.
int GetNotesKeysW(void* handle, char16_t (*keys)[64], int count);
