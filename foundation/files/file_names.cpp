/*
 * Takes paths apart by searching for the last dot or slash, and asks the system only for a path's
 * attributes to see whether it exists. The slash conversions and RemoveExtension change the
 * caller's string; the other helpers return a new value.
 */
#include "foundation/files/file_names.h"

#include <algorithm>

#include "foundation/strings/text_utils.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr int kLongestPath = 259;

bool HasAttributes(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool FileExists(LPCTSTR path) { return path && *path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool FolderExists(const CString& path) {
  if (path.GetLength() > kLongestPath) return false;
  CString folder = path;
  // One trailing backslash is removed for the first try and put back for the second, so an entry
  // is found if either form is known.
  if (folder.GetLength() > 0 && folder[folder.GetLength() - 1] == u'\\') folder.Delete(folder.GetLength() - 1);
  if (HasAttributes(folder)) return true;
  folder += u'\\';
  // The length is checked again because the added backslash can take a path of 259 characters over
  // the limit.
  return folder.GetLength() <= kLongestPath && HasAttributes(folder);
}

int BackslashesToSlashes(CString& path) {
  path.Replace(u'\\', u'/');
  // The replacement is one for one, so this is the unchanged length, not the number of
  // replacements.
  return path.GetLength();
}

int SlashesToBackslashes(CString& path) {
  path.Replace(u'/', u'\\');
  return path.GetLength();
}

CString GetPathExtension(const CString& path, bool withoutDot) {
  const int dot = path.ReverseFind(u'.');
  if (dot < 0) return CString();
  return path.Mid(withoutDot ? dot + 1 : dot);
}

CString GetPathFolder(const CString& path) {
  // Without a slash the maximum is -1, and adding 1 gives an empty result.
  return path.Left(std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')) + 1);
}

CString GetFileExtensionOf(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  // In "C:\dir.x\file" the last dot belongs to a folder, so there is no extension.
  if (dot < 0 || path.Find(u'\\', dot) >= 0) return CString();
  return path.Mid(dot + 1);
}

CString GetExtensionIfShort(const CString& name, bool keepDot) {
  const int dot = name.ReverseFind(u'.');
  if (dot < 0) return CString();
  const CString extension = name.Mid(dot);
  if (dot == 0 || extension.GetLength() > 10 || extension.Find(u'/') >= 0) return CString();
  return keepDot ? extension : extension.Mid(1);
}

void RemoveExtension(CString& path) {
  const int dot = path.ReverseFind(u'.');
  if (dot > 0) path = path.Left(dot);
}

bool StringHasNonLatin1Chars(const CString& text) { return HasNonLatin1Chars(text); }
