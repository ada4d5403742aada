/*
 * Settles the naming questions from path text and one attribute lookup. An extension is a dot
 * after the last separator of either kind, so a dot in a folder name does not count.
 */
#include "workflow/workspace/publish/direct_save_names.h"

#include <algorithm>

#include "platform/fs/file_ops.h"

int LastPathSeparator(const CString& path) { return std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')); }

bool DirectSaveNeedsNewName(bool saveAsAsked, const CString& pagePath) {
  if (saveAsAsked) return true;
  const DWORD attributes = ::GetFileAttributes(pagePath.GetString());
  // A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set, the read-only one
  // included, so it is ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

CString WithPageExtension(const CString& chosenPath, const CString& pagePath) {
  if (chosenPath.Mid(LastPathSeparator(chosenPath) + 1).Find(u'.') >= 0) return chosenPath;
  const int dot = pagePath.ReverseFind(u'.');
  return dot > LastPathSeparator(pagePath) ? chosenPath + pagePath.Mid(dot) : chosenPath;
}
