/*
 * Creates files under names not yet taken and works on local names as plain text. CreateUniqueFile
 * builds one candidate after another and lets the file system decide, by an exclusive create,
 * whether each is free; the path it returns therefore already exists as an empty file that the
 * caller must fill or delete. The other functions only cut and join strings and touch no file.
 */
#include "SiteManager/drafts/local_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "SiteManager/workflow/workflow_paths.h"
#include "platform/fs/native_path.h"

namespace {

constexpr char16_t kNewPageMarker[] = u"(New)";
// Numbers run from 000 to 998, so at most 999 numbered names are tried, after the plain one when
// that is allowed.
constexpr int kLastUniqueNumber = 998;

// Accepts either separator, whichever comes last; -1 when the path has none.
int LastSeparator(const CString& path) {
  const int back = path.ReverseFind(u'\\');
  const int slash = path.ReverseFind(u'/');
  return back > slash ? back : slash;
}

CString NumberText(int n, bool tempPrefix) {
  char text[16];
  std::snprintf(text, sizeof text, tempPrefix ? "temp_%03d" : "_%03d", n);
  CString number;
  for (const char* c = text; *c; ++c) number += static_cast<char16_t>(*c);
  return number;
}

// -1 when the name is taken, 0 when the file system refused, 1 when made.
int CreateEmptyFile(const CString& path) {
  if (!CreateFolderChain(path)) return 0;
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return 0;
  // Made exclusively: a name another caller took a moment ago counts as
  // taken, never as ours.
  const int file = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (file >= 0) {
    ::close(file);
    return 1;
  }
  // Only a taken name is worth another number; any other error ends the caller's search.
  return errno == EEXIST ? -1 : 0;
}

}  // namespace

CString CreateUniqueFile(const CString& base, const CString& suffix, bool alwaysNumber, bool tempPrefix) {
  int counter = 0;
  bool plain = !alwaysNumber;
  while (counter <= kLastUniqueNumber) {
    CString name = base;
    if (plain) {
      plain = false;
    } else {
      // For base "page" and suffix ".htm" the tries are page.htm, page_000.htm, page_001.htm; the
      // plain try uses up no number.
      name += NumberText(counter++, tempPrefix).View();
    }
    name += suffix.View();
    const int made = CreateEmptyFile(name);
    if (made == 1) return name;
    if (made == 0) break;
  }
  return CString();
}

CString GetDesignNotePathForLocalFile(const CString& path) {
  const int cut = LastSeparator(path);
  if (cut < 0) return CString(u"_notes\\") + path.View() + u".qno";
  return path.Left(cut + 1) + u"_notes\\" + path.Mid(cut + 1).View() + u".qno";
}

CString GetNewPageMarker() { return CString(kNewPageMarker); }

bool RemoveNewPageMarker(CString& name) {
  const int separator = LastSeparator(name);
  const int dot = name.ReverseFind(u'.');
  CString extension;
  CString stem = name;
  // An extension of at most ten characters, the dot included.
  if (dot > separator && dot > 0 && name.GetLength() - dot <= 10) {
    extension = name.Mid(dot);
    stem = name.Left(dot);
  }
  const CString marker(kNewPageMarker);
  // The stem must be longer than the marker, so "(New).html" is left as it is and the answer is
  // false.
  if (stem.GetLength() <= marker.GetLength() || stem.Right(marker.GetLength()) != marker) return false;
  name = stem.Left(stem.GetLength() - marker.GetLength()) + extension.View();
  return true;
}

void CutAfterLastChar(CString& s, char16_t c) {
  // An empty string has no last character to look at; it falls through and becomes c alone.
  if (!s.IsEmpty() && s[s.GetLength() - 1] == c) return;
  const int last = s.ReverseFind(c);
  if (last < 0) {
    s += c;
    return;
  }
  s = s.Left(last + 1);
}
