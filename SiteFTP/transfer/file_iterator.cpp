#include "SiteFTP/transfer/file_iterator.h"

#include <algorithm>

#include "foundation/files/file_walker.h"

namespace {

// Read-only, folder and archive entries: hidden and system ones stay out.
constexpr DWORD kListedAttributes = 145;
constexpr DWORD kAnyKind = 0x2A2A2A2A;  // "****"

void SortNoCase(std::vector<CString>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

}  // namespace

void FileIterator::Start(const CString& folder) {
  Clear();
  AddFolder(folder);
}

void FileIterator::AddFolder(const CString& folder) {
  if (folder.IsEmpty()) return;
  auto contents = std::make_unique<FolderContents>();
  contents->folder = folder;
  if (contents->folder.Right(1) != u"\\") contents->folder += u"\\";
  FileWalker walker(false, nullptr, kListedAttributes);
  CString pattern = contents->folder;
  pattern += u"*";
  for (int found = walker.Walk(pattern, kAnyKind, kAnyKind, 0); found; found = walker.WalkNext()) {
    const CString name(walker.Entry().cFileName);
    if (name == u"." || name == u"..") continue;
    if (walker.Entry().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      contents->subfolders.push_back(name);
    } else {
      contents->files.push_back(name);
    }
  }
  if (contents->files.empty() && contents->subfolders.empty()) return;
  SortNoCase(contents->files);
  SortNoCase(contents->subfolders);
  contents->inFiles = !contents->files.empty();
  folders_.push_back(std::move(contents));
}

bool FileIterator::Next(CString& path) {
  while (!folders_.empty()) {
    FolderContents& last = *folders_.back();
    if (last.inFiles) {
      if (last.index < last.files.size()) {
        path = last.folder;
        path += last.files[last.index++].View();
        return true;
      }
      last.inFiles = false;
      last.index = 0;
      continue;
    }
    if (last.index < last.subfolders.size()) {
      CString subfolder = last.folder;
      subfolder += last.subfolders[last.index++].View();
      AddFolder(subfolder);
      continue;
    }
    folders_.pop_back();
  }
  return false;
}
