/*
 * Maps a URL to a path below a temporary folder and creates files without taking over existing
 * ones. The URL is cut at both kinds of slash, each piece is cleaned on its own, and the joined
 * path is checked once more against the folder. CreateUniqueFile is a separate step that leaves an
 * empty file for the caller to open.
 */
#include "script/http/http_download_file.h"

#include <cerrno>

#include "platform/fs/crt_io.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/path_within.h"

namespace {

constexpr int kMaxUniqueAttempts = 10000;

bool StartsWithHttp(const CString& url) { return url.Left(7).CompareNoCase(u"http://") == 0; }

bool IsUnsafeInName(char16_t c) {
  return c < 0x20 || c == 0x7F || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
         c == u'|';
}

// A name taken from a URL, or empty when it names nothing ("." and "..").
CString SafeName(CString segment) {
  // An empty result makes the caller skip the segment, so ".." is dropped and does not climb a
  // level.
  if (segment == u"." || segment == u"..") return CString();
  for (int i = 0; i < segment.GetLength(); ++i) {
    if (IsUnsafeInName(segment[i])) segment.SetAt(i, u'_');
  }
  // Windows drops trailing dots and blanks from names; keep them visible.
  for (int i = segment.GetLength() - 1; i >= 0 && (segment[i] == u'.' || segment[i] == u' '); --i) {
    segment.SetAt(i, u'_');
  }
  return segment;
}

}  // namespace

bool HttpURLNamesFile(const CString& url) {
  int slash = url.ReverseFind(u'/');
  if (slash < 0) slash = url.ReverseFind(u'\\');
  return slash >= 0 && url.ReverseFind(u'.') > slash;
}

CString HttpDownloadPath(const CString& tempFolder, const CString& url) {
  const CString rest = StartsWithHttp(url) ? url.Mid(7) : url;
  CString path = tempFolder;
  if (path.Right(1) != u"\\") path += u"\\";
  bool first = true;
  int start = 0;
  // The bound is inclusive, so an empty piece after a final slash is visited too; it yields no
  // name and adds nothing.
  while (start <= rest.GetLength()) {
    int end = start;
    while (end < rest.GetLength() && rest[end] != u'/' && rest[end] != u'\\') ++end;
    const CString name = SafeName(rest.Mid(start, end - start));
    if (!name.IsEmpty()) {
      if (!first) path += u"\\";
      path += name;
      first = false;
    }
    start = end + 1;
  }
  if (!HttpURLNamesFile(rest)) {
    if (path.Right(1) != u"\\") path += u"\\";
    path += u"index.htm";
  }
  if (!pl::IsWithin(tempFolder.View(), path.View())) return CString();
  return path;
}

bool CreateUniqueFile(CString& path, int& cause) {
  const int slash = path.ReverseFind(u'\\');
  int dot = path.ReverseFind(u'.');
  // A dot in a folder name is no extension: for "v1.2\noext" the whole path becomes the stem and
  // the number goes at its end.
  if (dot <= slash) dot = path.GetLength();
  const CString stem = path.Left(dot);
  const CString extension = path.Mid(dot);
  for (int attempt = 0; attempt < kMaxUniqueAttempts; ++attempt) {
    CString candidate = stem;
    if (attempt > 0) candidate.AppendFormat(u"-%d", attempt);
    candidate += extension;
    // Exclusive creation tests and claims the name in one step, so no other program can take it in
    // between.
    const int fd = _wopen(candidate, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY);
    if (fd >= 0) {
      _close(fd);
      path = candidate;
      return true;
    }
    // Only a taken name is worth another number; any other error would most likely repeat for each
    // candidate.
    if (errno != EEXIST) {
      cause = CFileException::ErrnoToException(errno);
      return false;
    }
  }
  // Reached when the plain name and the numbers 1 to 9999 are all taken.
  cause = CFileException::accessDenied;
  return false;
}
