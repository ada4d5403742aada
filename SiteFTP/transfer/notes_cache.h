// Every design note is read and written through this cache, in front of the
// design-notes library. It remembers per page whether a notes file exists,
// and within a caching scope loads all notes of a page at once (mode 1) or
// also keeps the page's notes file open until the scope ends (mode 2).
// Between scopes it holds nothing. Page paths are local Windows-form paths,
// compared exactly. User-interface thread only; scopes nest strictly.
#pragma once

#include <map>
#include <string>

#include "platform/base/strings/cstring.h"

enum NotesCacheMode : int {
  NotesCacheOff = 0,
  NotesCacheContents = 1,
  NotesCacheKeepOpen = 2,
  // A scope argument only: mode 1 at top level, else the mode in force.
  NotesCacheKeepCurrent = 3,
};

class QVNotesCache {
 public:
  explicit QVNotesCache(int mode);
  virtual ~QVNotesCache();
  QVNotesCache(const QVNotesCache&) = delete;
  QVNotesCache& operator=(const QVNotesCache&) = delete;

 protected:
  int savedMode;
};

struct NotesCacheEntry {
  void* handle = nullptr;  // the library's open notes file
  bool probed = false;     // whether the notes file's existence is settled
  bool exists = false;
  bool loaded = false;      // notes holds every note of the file
  bool unreadable = false;  // the notes file is there but the library cannot read it
  std::map<std::u16string, std::u16string> notes;
};

// Keys of 64 characters or more are refused (false) by every operation.
bool NotesCacheGetNote(const CString& path, const CString& key, CString& value);
// Creates the notes file when needed.
bool NotesCacheSetNote(const CString& path, const CString& key, const CString& value);
bool NotesCacheRemoveNote(const CString& path, const CString& key);
// Closes the page's notes file and drops what is known of it.
void NotesCacheForgetFile(const CString& path);
// Drops every page whose path contains the folder's last segment.
void NotesCacheForgetFolder(const CString& folderAddress);
// True when the page has a notes file the library could not read: its
// notes are unknown, which callers must not take for "no notes".
bool NotesCacheIsUnreadable(const CString& path);

int NotesCacheCurrentMode();
void* NotesCacheOpenFile(const CString& path, bool create);
bool NotesCacheReadAll(const CString& path, std::map<std::u16string, std::u16string>& notes);
void NotesCacheCloseFile(const CString& path);
void NotesCacheCloseAll();
void NotesCacheClear();
// What the cache knows of a page; null when nothing.
const NotesCacheEntry* NotesCacheFind(const CString& path);
