// Local copies of addresses: a "file" address is its own file; any other
// address is downloaded into the URL cache folder and the copy's path
// handed out with a lock, so that the copy stays readable until the caller
// unlocks it (the last unlock deletes it). Downloading is the program's
// HTTP layer's: it installs a fetcher; without one nothing is downloaded.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// How a download ended.
enum class FetchResult {
  kNotOpened,   // no answer to save (unreachable, refused, an error status)
  kIncomplete,  // the answer broke off: part of its body is in the file
  kComplete,    // the whole body is in the file
};

class UrlFetcher {
 public:
  virtual ~UrlFetcher() = default;
  // Saves the body of a successful answer for address into the existing,
  // empty file at path (Windows form).
  virtual FetchResult Fetch(const CString& address, const CString& path) = 0;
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

// 1 when path names a complete copy of address. A file address leaves the
// lock alone. A download that got an answer sets path and lock even when
// its body broke off (the answer is then 0, and what arrived stays
// readable); the caller must Unlock a lock that was set. A download
// without an answer gives 0 with path empty and the lock null.
int GetLocalFileForURL(const CString& address, CString* path, UrlCacheFileLock* lock);
