/*
 * Turns an address into a readable local path: file addresses are converted and checked, and
 * others go through the installed fetcher into a new file in the cache folder. The fetcher and
 * folder are global, so a fetcher has to stay alive until it is replaced or cleared.
 */
#include "images/store/local_copies.h"

#include "foundation/files/file_url_paths.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"

struct UrlCacheEntry {
  CString path;
  // Starts at 1 for the lock that GetLocalFileForURL hands out with the entry.
  int locks = 1;
};

namespace {

UrlFetcher* g_fetcher = nullptr;
CString g_cacheFolder;

bool IsFileAddress(const CString& address) { return address.Left(5).CompareNoCase(u"file:") == 0; }

}  // namespace

bool LocalFileExists(const CString& path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

UrlFetcher* GetUrlFetcher() { return g_fetcher; }
void SetUrlFetcher(UrlFetcher* fetcher) { g_fetcher = fetcher; }

CString GetUrlCacheFolder() {
  if (!g_cacheFolder.IsEmpty()) return g_cacheFolder;
  char16_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  CString folder(temp);
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
  return folder + u"QuilloryURLCache\\";
}

void SetUrlCacheFolder(const CString& folder) { g_cacheFolder = folder; }

BOOL UrlCacheFileLock::Unlock() {
  if (!handle) return FALSE;
  // The file and its entry go together when the count reaches 0; clearing the handle afterwards
  // makes a second Unlock on the same lock answer FALSE.
  if (--handle->locks == 0) {
    ::DeleteFileW(handle->path);
    delete handle;
  }
  handle = nullptr;
  return TRUE;
}

int GetLocalFileForURL(const CString& address, CString* path, UrlCacheFileLock* lock) {
  if (!path) return 0;
  path->Empty();
  if (IsFileAddress(address)) {
    FileURLToPath(address, *path);
    if (LocalFileExists(*path)) return 1;
    path->Empty();
    return 0;
  }
  if (!g_fetcher || !lock || address.IsEmpty()) return 0;
  const CString folder = GetUrlCacheFolder();
  ::CreateDirectoryW(folder, nullptr);
  // Every download gets a file of its own, made exclusively, so that two
  // copies of one address (or a guessed name) never share a file.
  char16_t made[MAX_PATH + 1] = {};
  if (!::GetTempFileNameW(folder, u"url", 0, made)) return 0;
  const CString copy(made);
  const FetchResult result = g_fetcher->Fetch(address, copy);
  // GetTempFileNameW has already created the file, so a download without an answer must delete it
  // here.
  if (result == FetchResult::kNotOpened) {
    ::DeleteFileW(copy);
    return 0;
  }
  *path = copy;
  lock->handle = new UrlCacheEntry{copy};
  return result == FetchResult::kComplete ? 1 : 0;
}
