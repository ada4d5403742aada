// File times and sizes: reading and setting them, comparing a copy with its
// source, the size of a file named by an address, and the stamp by which
// documents notice changes made outside the program.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// One folder-listing lookup; each output is optional. False when nothing
// matches.
bool GetFileTimesAndSize(LPCTSTR path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite, DWORD* size);
// A null time is left as it is. False when the file cannot be opened for
// reading and writing or the system refuses.
bool SetFileTimesOfPath(LPCTSTR path, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);
// False only when the target exists and both last-write times are known and
// equal.
bool TargetIsStale(LPCTSTR source, LPCTSTR target);
// The low 32 bits of the size of the local file a "file" address or a local
// path names; -1 for any other address or a file that cannot be read.
int GetFileSizeOfURL(const CString& address);
// The same; error receives the system's error when a local file's size
// cannot be read, else 0.
int GetFileSizeOfURL(const CString& address, DWORD& error);

// Creation and modification times (seconds) and the size's low 32 bits (0
// for a folder).
struct FileStamp {
  DWORD creationLow = 0;
  DWORD creationHigh = 0;
  DWORD modifiedLow = 0;
  DWORD modifiedHigh = 0;
  DWORD size = 0;

  // Clears the stamp and answers false when the file's status cannot be read.
  bool Read(LPCTSTR path);
  void Clear() { *this = FileStamp(); }
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
