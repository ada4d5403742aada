/*
 * Prepares the name a file dialog proposes and completes the path it returns, leaving the dialog,
 * the file check and the replace question to the caller's hooks.
 */
#include "shell/app/frames/managers/file_prompt.h"

namespace {

// ReverseFind gives -1 when nothing is found, so a bare name starts at 0; "/site/a.txt" gives 6.
int NamePartStart(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  const int forward = path.ReverseFind(u'/');
  return (slash > forward ? slash : forward) + 1;
}

}  // namespace

CString FileTypeFilter(const std::vector<std::pair<CString, CString>>& types, const CString& allFilesText) {
  CString filter;
  for (const auto& [description, pattern] : types) filter += description + u"|" + pattern + u"|";
  return filter + allFilesText + u"|*.*||";
}

bool PromptFileName(const FilePromptRequest& request, const FilePromptHooks& hooks, CString& chosen) {
  CString extension = request.defaultExtension;
  if (!extension.IsEmpty() && extension[0] != u'.') extension = u"." + extension;
  CString name = request.name;
  int filterIndex = 1;
  if (!request.open && !name.IsEmpty() && NamePartStart(name) == 0) {
    // A bare name takes the page type's extension; its old one picks the filter.
    const int dot = name.ReverseFind(u'.');
    // With default "htm", "page.txt" becomes "page.htm", while ".txt" as second table entry
    // selects filter 2.
    const CString oldExtension = dot >= 0 ? name.Mid(dot) : CString();
    if (dot >= 0) name = name.Left(dot);
    name += extension;
    for (size_t i = 0; i < request.extensionTable.size(); ++i)
      if (request.extensionTable[i].CompareNoCase(oldExtension) == 0) filterIndex = static_cast<int>(i) + 1;
  }
  if (!request.startFolder.IsEmpty() &&
      name.Left(request.startFolder.GetLength()).CompareNoCase(request.startFolder) == 0)
    name = name.Mid(request.startFolder.GetLength());
  for (;;) {
    // Each round starts again from the proposed name, not from the refused path.
    CString path = name;
    if (!hooks.runDialog(path, filterIndex)) return false;
    if (!request.open) {
      // Only the name part is searched, so a dot in a folder name does not count. The extension
      // goes on before the existence check, which must see the final path.
      if (path.Find(u'.', NamePartStart(path)) < 0) path += extension;
      if (hooks.fileExists(path) && !hooks.askReplace(path)) continue;
    }
    chosen = path;
    return true;
  }
}
