/*
 * Walks a local folder tree one file at a time, keeping a stack of listed folders whose last entry
 * is the one being read. Start empties the stack and lists the first folder; Next hands out that
 * folder's files, then pushes its subfolders one by one through AddFolder, and pops the folder
 * when both lists are used up. A subfolder is read from disk only when the walk reaches it.
 * SetCloaking has to come before Start, because AddFolder filters while it lists.
 */
#include "SiteFTP/transfer/file_iterator.h"

#include <algorithm>

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/site_file_services.h"
#include "foundation/files/file_walker.h"
#include "foundation/strings/string_tables.h"

namespace {

// Read-only, folder and archive entries: hidden and system ones stay out.
constexpr DWORD kListedAttributes = 145;
constexpr DWORD kAnyKind = 0x2A2A2A2A;  // "****"
// Never cloaked in a walk: the design-note and template folders, and
// templates and library items.
constexpr int kNotesFolderText = 10466;
constexpr int kTemplatesFolderText = 10470;
constexpr int kTemplateSuffixText = 10472;
constexpr int kLibraryItemSuffixText = 10463;

// An empty suffix matches nothing; without that test Right(0) would equal it and every file would
// count as kept.
bool EndsWithNoCase(const CString& name, const CString& suffix) {
  return !suffix.IsEmpty() && name.GetLength() >= suffix.GetLength() &&
         name.Right(suffix.GetLength()).CompareNoCase(suffix) == 0;
}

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
  // With services null the loop below tests nothing. The choice is made afresh for each folder and
  // is not passed down, so with cloaking on a subfolder of a cloaked folder escapes the tests only
  // if the rules call it cloaked too.
  SiteFileServices* services = cloaking_ && !IsCloakingBypassed() ? GetSiteFileServices() : nullptr;
  // A cloaked folder is walked whole: its own entries are not tested.
  if (services && services->IsCloakedFolder(contents->folder, site_)) services = nullptr;
  const CString notes(LookupNumberedString(kNotesFolderText));
  const CString templates(LookupNumberedString(kTemplatesFolderText));
  const CString templateSuffix(LookupNumberedString(kTemplateSuffixText));
  const CString libraryItemSuffix(LookupNumberedString(kLibraryItemSuffixText));
  FileWalker walker(false, nullptr, kListedAttributes);
  CString pattern = contents->folder;
  pattern += u"*";
  for (int found = walker.Walk(pattern, kAnyKind, kAnyKind, 0); found; found = walker.WalkNext()) {
    const CString name(walker.Entry().cFileName);
    if (name == u"." || name == u"..") continue;
    if (walker.Entry().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const bool kept = name.CompareNoCase(notes) == 0 || name.CompareNoCase(templates) == 0;
      if (services && !kept && services->IsCloakedFolder(contents->folder + name + u"\\", site_)) continue;
      contents->subfolders.push_back(name);
    } else {
      const bool kept = EndsWithNoCase(name, templateSuffix) || EndsWithNoCase(name, libraryItemSuffix);
      if (services && !kept && services->IsCloakedFile(name, site_)) continue;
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
      // The index moves on before AddFolder pushes, so once the subfolder is popped the walk
      // resumes at the next one. If nothing was pushed, the loop carries on with this same folder.
      subfolder += last.subfolders[last.index++].View();
      AddFolder(subfolder);
      continue;
    }
    folders_.pop_back();
  }
  return false;
}
