/*
 * Sorts dropped files by the extension text in their paths, without opening them. The movie and
 * video tests search the whole path, so an address with more text behind the extension still
 * matches; the link and office tests look at the extension alone.
 */
#include "engine/view/drop/dropped_file_kinds.h"

#include "engine/view/drop/drop_services.h"
#include "engine/view/drop/media_markup.h"
#include "engine/view/services/view_services.h"
#include "foundation/files/file_names.h"

namespace {

constexpr const char16_t* kVideoExtensions[] = {u".mov", u".avi", u".mpg", u".mpe", u".wmv", u".qt", u".mpeg"};

CString LowerExtensionOf(const CString& path) {
  CString extension = GetExtensionIfShort(path, false);
  extension.MakeLower();
  return extension;
}

}  // namespace

// The extension must be given in lower case. The search starts at index 1, so "a.mov" matches
// there while a bare ".mov" does not.
bool PathContainsExtension(const CString& path, const char16_t* extension) {
  CString lower = path;
  lower.MakeLower();
  return lower.Find(extension, 1) > 0;
}

bool IsZandorMovieFile(const CString& path) {
  for (const char16_t* extension : kZandorMovieExtensions)
    if (PathContainsExtension(path, extension)) return true;
  return false;
}

bool IsVyrelMovieFile(const CString& path) { return PathContainsExtension(path, kVyrelMovieExtension); }

bool IsMovieFile(const CString& path) { return IsZandorMovieFile(path) || IsVyrelMovieFile(path); }

bool IsVideoFile(const CString& path) {
  for (const char16_t* extension : kVideoExtensions)
    if (PathContainsExtension(path, extension)) return true;
  return false;
}

bool IsAlwaysLinkExtension(const CString& path) {
  const CString extension = GetExtensionIfShort(path, false);
  if (extension.IsEmpty()) return false;
  if (DropIsEditableExtension(extension)) return true;
  const CString list = ViewProfileString(kAlwaysLinkPreferenceGroup, kAlwaysLinkPreferenceKey, kAlwaysLinkDefault);
  int at = 0;
  // The bound includes the length so that the last entry, which no comma follows, is handled like
  // the others. For "exe,zip" the entries start at 0 and 4, and 8 ends the loop. Blank entries are
  // skipped.
  while (at <= list.GetLength()) {
    int comma = list.Find(u',', at);
    if (comma < 0) comma = list.GetLength();
    CString entry = list.Mid(at, comma - at);
    entry.Trim();
    if (!entry.IsEmpty() && entry.CompareNoCase(extension) == 0) return true;
    at = comma + 1;
  }
  return false;
}

// Without asContent the three kinds pass whatever is installed.
bool IsInsertableOfficeFile(const CString& path, bool asContent) {
  const CString extension = LowerExtensionOf(path);
  if (extension == u"doc") return !asContent || DropWordAvailable();
  if (extension == u"xls") return !asContent || DropExcelAvailable();
  if (extension == u"ppt") return !asContent;
  return false;
}
