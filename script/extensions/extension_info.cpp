/*
 * Gets the information comment from the head of an extension's HTML file and picks single values
 * out of it. ReadExtensionInfoComment asks the file cache first, by path, file time and kind, and
 * opens the file only on a miss. The text is lower-cased before the search, so keys passed to
 * GetExtensionInfoValue must be lower case to match.
 */
#include "script/extensions/extension_info.h"

#include "foundation/config/config_file.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "foundation/config/file_cache.h"

namespace {

constexpr char16_t kInfoCacheKind[] = u"extInfo";

ULONGLONG FileTimeOf(const CString& path) {
  ULONGLONG lastWrite = 0;
  GetFileTimeValues(path, nullptr, nullptr, &lastWrite);
  return lastWrite;
}

// Both ends of the comment must come before "<html". For "<!-- a -->" open is 0 and close is 7, so
// three characters from position 4 are taken and trimmed to "a".
CString LeadingComment(const CString& text) {
  const int html = text.Find(u"<html");
  const int open = text.Find(u"<!--");
  if (open < 0 || (html >= 0 && open > html)) return CString();
  const int close = text.Find(u"-->", open + 4);
  if (close < 0 || (html >= 0 && close > html)) return CString();
  CString comment = text.Mid(open + 4, close - open - 4);
  comment.Trim();
  return comment;
}

}  // namespace

void ReadExtensionInfoComment(const CString& folder, const CString& fileName, CSite*, CString& comment) {
  const CString path = folder + fileName;
  const ULONGLONG fileTime = FileTimeOf(path);
  comment.Empty();
  if (ReadFileCacheEntry(path, fileTime, kInfoCacheKind, comment)) return;
  CString text;
  try {
    ConfigFile file;
    if (file.Open(path, CFile::modeRead)) {
      file.ReadText(text, GetConfigurationFileCodePage(path));
      file.Close();
    }
  } catch (CException* error) {
    error->Delete();
    text.Empty();
  }
  text.MakeLower();
  comment = LeadingComment(text);
  // An empty comment is stored too, so an unchanged file without one is not opened again.
  WriteFileCacheEntry(path, fileTime, kInfoCacheKind, comment);
}

void GetExtensionInfoValue(const CString& comment, const CString& key, CString& value) {
  value.Empty();
  const int at = comment.Find(key);
  if (at < 0) return;
  int end = comment.Find(u',', at);
  if (end < 0) end = comment.GetLength();
  const CString pair = comment.Mid(at, end - at);
  // A colon is preferred to an equals sign, so "keys:a=b" gives "a=b".
  int separator = pair.Find(u':');
  if (separator < 0) separator = pair.Find(u'=');
  if (separator < 0) return;
  value = pair.Mid(separator + 1);
  value.Trim();
}

void CacheTextForFile(const CString& path, ULONGLONG fileTime, const CString& kind, const char16_t* text, int length) {
  const CString data = length < 0 ? CString(text) : CString(text, length);
  WriteFileCacheEntry(path, fileTime, kind, data, data.GetLength());
}
