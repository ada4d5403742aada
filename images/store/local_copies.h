// Local copies of addresses: a "file" address is its own file; any other
// address is downloaded into the URL cache folder and the copy's path
// handed out with a lock, so that the copy stays readable until the caller
// unlocks it (the last unlock deletes it). Downloading is the program's
// HTTP layer's: it installs a fetcher; without one nothing is downloaded.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class UrlFetcher {
 public:
  virtual ~UrlFetcher() = default;
  // Saves the whole body of a successful answer for address into the
  // existing, empty file at path (Windows form); false when it could not.
  virtual bool Fetch(const CString& address, const CString& path) = 0;
};

UrlFetcher* GetUrlFetcher();
void SetUrlFetcher(UrlFetcher* fetcher);

// The folder downloaded copies go to, with a trailing backslash; by
// default "QuilloryURLCache\" in the temporary folder.
CString GetUrlCacheFolder();
void SetUrlCacheFolder(const CString& folder);

struct UrlCacheEntry;

// The lock on one downloaded copy; null when no copy is held.
struct UrlCacheFileLock {
  UrlCacheEntry* handle = nullptr;

  // Releases the copy (deleted when no other lock holds it). TRUE when a
  // lock was released, FALSE for a null lock.
  BOOL Unlock();
};

// Whether path names an existing file (not a folder).
bool LocalFileExists(const CString& path);

// 1 when path names a readable copy of address, else 0 with path empty.
// A file address leaves the lock alone; a download sets it, and the caller
// must Unlock it.
int GetLocalFileForURL(const CString& address, CString* path, UrlCacheFileLock* lock);
