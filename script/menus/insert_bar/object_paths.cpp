/*
 * Turns paths and header comments of object files into the strings the insert bar needs. The small
 * path helpers work purely on text, with the backslash as the separator, and never touch the disk.
 * GetMenuLocation is the one that reads files: it takes the file's time, asks the file cache for
 * the header comment, falls back to parsing the text, and then picks one value out of the comment.
 */
#include "script/menus/insert_bar/object_paths.h"

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/config/file_cache.h"

namespace {

bool EndsWithNoCase(const CString& text, const char16_t* ending) {
  const CString tail(ending);
  return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()).CompareNoCase(tail) == 0;
}

// The opening comment of a file, when it comes before the <html tag.
CString HeaderComment(const CString& text) {
  // The search runs on a lower-case copy, but the result is cut from the original, so its case
  // survives. Offsets found in one must therefore fit the other.
  CString lower = text;
  lower.MakeLower();
  const int open = lower.Find(u"<!--");
  const int html = lower.Find(u"<html");
  if (open < 0 || (html >= 0 && html < open)) return CString();
  const int close = lower.Find(u"-->", open + 4);
  return close < 0 ? CString() : text.Mid(open + 4, close - open - 4);
}

CString ValueAfter(const CString& comment, const char16_t* key) {
  CString lower = comment;
  lower.MakeLower();
  const CString wanted(key);
  for (int at = lower.Find(wanted); at >= 0; at = lower.Find(wanted, at + 1)) {
    int next = at + wanted.GetLength();
    while (next < comment.GetLength() && (comment[next] == u' ' || comment[next] == u'\t')) ++next;
    // An occurrence without ':' or '=' after it is skipped and the search goes on. In
    // "menu-location-x: a, menu-location: b" the first hit is followed by '-', so the result is
    // "b".
    if (next >= comment.GetLength() || (comment[next] != u':' && comment[next] != u'=')) continue;
    const int end = comment.Find(u',', next + 1);
    CString value = end < 0 ? comment.Mid(next + 1) : comment.Mid(next + 1, end - next - 1);
    return value.Trim();
  }
  return CString();
}

}  // namespace

CString GetObjectsFolder() {
  CString folder = GetConfigurationSubfolder(u"Objects");
  folder.TrimRight(u'\\');
  return folder;
}

CString JoinObjectPath(const CString& folder, const CString& relative) {
  CString tail = relative;
  tail.Replace(u'/', u'\\');
  return folder + u"\\" + tail;
}

bool IsObjectFileName(const CString& path) {
  return EndsWithNoCase(path, u".htm") || EndsWithNoCase(path, u".html") || IsPackageFileName(path);
}

bool IsPackageFileName(const CString& path) { return EndsWithNoCase(path, u".vyc"); }

CString WithoutExtension(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  // A dot counts only after the last backslash: "a.b\c" has its dot at 1 and the backslash at 3,
  // so the path comes back whole.
  return dot > path.ReverseFind(u'\\') ? path.Left(dot) : path;
}

CString LastComponent(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  return slash < 0 ? CString() : path.Left(slash);
}

CString GetMenuLocation(const CString& path) {
  ULONGLONG time = 0;
  if (!GetFileTimeValues(path, nullptr, nullptr, &time)) return CString();
  CString comment;
  if (!ReadFileCacheEntry(path, time, u"headerComment", comment)) {
    CString text;
    if (!ReadConfigurationFileText(path, text)) return CString();
    comment = HeaderComment(text);
    // The whole comment is stored under the path and file time, not the value, and an empty
    // comment is stored too.
    WriteFileCacheEntry(path, time, u"headerComment", comment);
  }
  return ValueAfter(comment, u"menu-location");
}
