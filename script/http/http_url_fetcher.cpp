#include "script/http/http_url_fetcher.h"

#include "foundation/files/file_url_paths.h"
#include "platform/fs/file_ops.h"
#include "script/http/http_request.h"

FetchResult HttpUrlFetcher::Fetch(const CString& address, const CString& path) {
  http request;
  request.kind = kHttpGetFile;
  request.url = address;
  PathToFileURL(path, request.data);
  if (request.Run() != 200) return FetchResult::kNotOpened;
  CString saved;
  FileURLToPath(request.data, saved);
  if (saved.CompareNoCase(path) == 0) return FetchResult::kComplete;
  // The layer saved it elsewhere (the file could not be opened): the copy
  // is of no use under another name.
  if (!saved.IsEmpty()) ::DeleteFileW(saved);
  return FetchResult::kNotOpened;
}
