// The program's folder iterator: lists one folder (or, through the
// configuration overlay, a configuration folder with its per-user and
// all-users copies), filters entries by attributes and extensions, and stops
// on each accepted entry for the caller to read.
#pragma once

#include "foundation/config/config_folder_iterator.h"
#include "platform/base/strings/cstring.h"

class FileWalker {
 public:
  // attributes: read-only (1), hidden (2), system (4) and folder (16) are
  // allowed when set; without normal (128) only folders are accepted. 129
  // walks files, 17 folders. extensions: dot-led and run together
  // (".htm.html"), null or empty for every file.
  FileWalker(bool overlay, const char16_t* extensions, DWORD attributes);
  virtual ~FileWalker();
  FileWalker(const FileWalker&) = delete;
  FileWalker& operator=(const FileWalker&) = delete;

  // A folder path with a wildcard name. Type, creator and flags select
  // nothing (four "*" is the usual code). 0 when no entry is accepted.
  int Walk(const CString& searchSpec, DWORD type, DWORD creator, DWORD flags);
  // The Accept result of the next accepted entry; 0 at the end.
  int WalkNext();

  // Nonzero stops the walk on the current entry. The base filters by the
  // masks and extensions; a subclass may visit entries and answer 0.
  virtual int Accept();

  // The current entry, valid until the next step.
  const WIN32_FIND_DATAW& Entry() const { return iterator_.m_findData; }
  // Its full path (in the copy it was listed from).
  CString GetPath() const;

 private:
  bool NextEntry(bool first);

  bool overlay_;
  ConfigFolderIterator iterator_;
  DWORD excludedMask_;
  DWORD requiredMask_;
  CString extensions_;
  HANDLE listing_ = INVALID_HANDLE_VALUE;
};
