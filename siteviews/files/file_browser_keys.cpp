/*
 * Reads and builds the text keys of the file browser's rows and decides how disk entries are shown
 * or left out. KeyLevel strips the browser prefix, sorts out the virtual roots and counts
 * backslashes in the rest. The two size functions round up to their unit and share one formatter.
 * Nothing here keeps state or touches the disk: each answer depends on the arguments alone.
 */
#include "siteviews/files/file_browser_keys.h"

#include "platform/fs/file_info.h"

namespace {

constexpr const char16_t* kSpecialRootMarkers[] = {kNoSiteMarker,   kDesktopMarker, kDesktopFilesMarker,
                                                   kComputerMarker, kNetworkMarker, kServersMarker};

// Starts at 2 because 0 and 1 belong to the virtual roots: "C:\a\b" has two backslashes and gives
// 4.
int BackslashLevel(const CString& text) {
  int level = 2;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == u'\\') ++level;
  return level;
}

bool StartsWith(const CString& text, const char16_t* head) {
  const CString wanted(head);
  return text.Left(wanted.GetLength()) == wanted;
}

// Whole units of 1024 rounded up, then "whole.hundredths" once past 1023.
CString ScaledSizeText(ULONGLONG units, const char16_t* small, const char16_t* large) {
  CString text;
  if (units < 1024) {
    text.Format(u"%I64u%s", units, small);
  } else {
    // The factor is 100/1024, and the cast cuts off the fraction. 1100 units leave 76, which gives
    // 7.42 and so "1.07"; the largest remainder, 1023, gives 99 and never 100.
    const auto hundredths = static_cast<int>(static_cast<double>(units % 1024) * 0.09765625);
    text.Format(u"%I64u.%0.2d%s", units / 1024, hundredths, large);
  }
  return text;
}

}  // namespace

bool IsSpecialRootKey(const CString& text) {
  for (const char16_t* marker : kSpecialRootMarkers)
    if (text.Find(marker) >= 0) return true;
  return false;
}

CString FileBrowserKeyPrefix(int flag) { return flag == 1 ? CString(kFileBrowserPrefix) : CString(); }

bool HasFileBrowserPrefix(const CString& text) { return StartsWith(text, kFileBrowserPrefix); }

void AddFileBrowserPrefix(int flag, CString& path) {
  if (flag == 1) path = CString(kFileBrowserPrefix) + path;
}

bool StripFileBrowserPrefix(CString& path) {
  if (!HasFileBrowserPrefix(path)) return false;
  path = path.Mid(CString(kFileBrowserPrefix).GetLength());
  return true;
}

CString FileBrowserRootKey(const char16_t* marker) { return CString(kFileBrowserPrefix) + marker; }

int KeyLevel(const CString& key) {
  CString rest = key;
  if (!StripFileBrowserPrefix(rest)) return BackslashLevel(key);
  if (StartsWith(rest, kDesktopMarker)) return 0;
  // A bare marker must match whole before the tests below, which would give it level 2.
  for (const char16_t* root : {kDesktopFilesMarker, kComputerMarker, kNetworkMarker, kServersMarker})
    if (rest == root) return 1;
  const int network = CString(kNetworkMarker).GetLength();
  // The extra 1 skips the backslash after the marker: "%%NETWORK%%\host\share" is counted as
  // "host\share" and gives 3.
  if (StartsWith(rest, kNetworkMarker)) return BackslashLevel(rest.Mid(network + 1));
  if (StartsWith(rest, kServersMarker)) return BackslashLevel(rest.Mid(CString(kServersMarker).GetLength()));
  if (StartsWith(rest, kServerMarker)) return BackslashLevel(rest.Mid(CString(kServerMarker).GetLength()));
  return BackslashLevel(rest);
}

CString IconKeyForPath(const CString& path, bool special, bool cut) {
  if (special) {
    const CString key = path.Mid(1);
    return key.IsEmpty() ? CString(u".desktop") : key;
  }
  const int dot = path.ReverseFind(u'.');
  const CString extension = dot < 0 ? CString() : path.Mid(dot + 1);
  CString key;
  // These are keyed by the whole path instead of the extension. The test comes before the one for
  // cut files, so a cut program keeps its own key.
  if (path.Find(u'.') == 0 || extension.CompareNoCase(u"exe") == 0)
    key = path;
  else if (cut)
    key = u".cutfile";
  else
    key = dot < 0 ? path : extension;
  return key.IsEmpty() ? CString(u".dirclosed") : key;
}

CString DiskSizeText(ULONGLONG bytes) {
  // The low 20 bits are the part of a megabyte left over: 1023 MB and one byte count as 1024 and
  // show as "1.00GB".
  const ULONGLONG megabytes = (bytes >> 20) + ((bytes & 0xFFFFF) ? 1 : 0);
  return ScaledSizeText(megabytes, u"MB", u"GB");
}

CString FileSizeText(ULONGLONG bytes) {
  const ULONGLONG kilobytes = bytes / 1024 + (bytes % 1024 ? 1 : 0);
  return ScaledSizeText(kilobytes, u"KB", u"MB");
}

bool IsLeftOutOfFolderScan(const CString& name, DWORD attributes) {
  if (name.IsEmpty() || name == u"." || name == u".." || (attributes & FILE_ATTRIBUTE_HIDDEN)) return true;
  // Whole names are compared, so a file "_notes.txt" stays in the scan.
  for (const char16_t* folder : {u"_notes", u"_qvDBScripts", u"_qvServerScripts", u"_qv", u"_baks"})
    if (name.CompareNoCase(folder) == 0) return true;
  // Lock files carry the hidden attribute only where the file system keeps
  // one; their suffix tells them apart everywhere.
  return name.Right(4).CompareNoCase(u".lnk") == 0 || name.Right(4).CompareNoCase(u".LCK") == 0;
}

bool IsHiddenInSiteListing(const CString& fullPath, const CString& name) {
  if (fullPath.Right(4) == u".LCK" || name.CompareNoCase(u".DS_Store") == 0) return true;
  // Found anywhere in the path, so "\_qv" also hides "\_qvx" and all that lies below it.
  for (const char16_t* folder : {u"\\_notes", u"\\_qvDBScripts", u"\\_qvServerScripts", u"\\_qv"})
    if (fullPath.Find(folder) >= 0) return true;
  return false;
}

bool IsSafeEntryName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  // Runs over the stored length, so a NUL inside the name is met as well.
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] == u'\\' || name[i] == u'/' || name[i] == u'\0') return false;
  return true;
}
