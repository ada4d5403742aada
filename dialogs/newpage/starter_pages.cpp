/*
 * Turns a folder of starter pages on disk into tree entries and keeps them in a static map keyed
 * by the folder's path. The first request for a folder walks it twice, for files and then for
 * sub-folders; later requests get the stored list. A sub-folder's entry carries just its path, and
 * its contents are read once that path is requested in turn.
 */
#include "dialogs/newpage/starter_pages.h"

#include <map>
#include <memory>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/page_title_reader.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/newpage/new_page_rules.h"
#include "dialogs/newpage/new_page_texts.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_walker.h"
#include "shell/controls/choosers/file_urls.h"
#include "templates/newdocs/sample_elements.h"

namespace {

constexpr DWORD kWalkFiles = 129;
constexpr DWORD kWalkFolders = 17;
constexpr int kNotesReading = 3;
// Names its folder; never a page.
constexpr const char16_t* kFolderInfoFile = u"_folderinfo.txt";

// The pointers in items refer to the objects held by owned. Moving the struct into the map leaves
// those objects where they are, so the pointers stay valid.
struct CachedFolder {
  std::vector<std::unique_ptr<NewPageItem>> owned;
  std::vector<NewPageItem*> items;
};

std::map<CString, CachedFolder>& Cache() {
  static std::map<CString, CachedFolder> cache;
  return cache;
}

CString FileNameWithoutExtension(const CString& path) {
  // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole name.
  CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  RemoveExtension(name);
  return name;
}

// The name comes from the design note, else from the title of an .htm or .html file, else from the
// file name, so "Basic Page.htm" without note or title shows as "Basic Page".
std::unique_ptr<NewPageItem> StarterPageItem(const CString& path, int depth) {
  CString address;
  LocalPathToFileAddress(path, address);
  CString name;
  CString description;
  GetFileDesignNote(address, u"qv_new_doc_name", name);
  GetFileDesignNote(address, u"qv_new_doc_desc", description);
  if (name.IsEmpty()) {
    const CString extension = GetExtensionIfShort(path, true);
    if (extension.CompareNoCase(u".htm") == 0 || extension.CompareNoCase(u".html") == 0)
      name = ReadTitleOfPageFile(path);
    if (name.IsEmpty()) name = FileNameWithoutExtension(path);
  }
  if (description.IsEmpty()) description = NewPageText(u"new doc dialog/spam doc desc");
  auto item = std::make_unique<NewPageItem>(kNewPageStarterPage, name, depth);
  item->description = description;
  item->path = path;
  LocalPathToFileURL(path, item->fileURL);
  return item;
}

std::unique_ptr<NewPageItem> SubfolderItem(const CString& path, int depth) {
  CString name;
  ReadFolderDisplayName(path, name);
  if (name.IsEmpty()) name = u"Folder missing _folderinfo.txt";
  auto item = std::make_unique<NewPageItem>(kNewPageStarterSubfolder, name, depth);
  // The closing backslash matters: StarterFolderItems appends "*" to this path, and without it the
  // walk would match names beginning like the folder instead of its contents.
  item->folderPath = path + u"\\";
  return item;
}

// Letting "." through would list the folder inside itself.
bool IsSkippedFolder(const CString& name) { return name == u"." || name == u".." || name == u"_notes"; }

}  // namespace

CString StarterPagesFolder() { return GetAppConfigurationFolder() + u"Content\\StarterPages\\"; }

bool IsStarterFolderCached(const CString& folder) { return Cache().count(folder) > 0; }

// The depth counts only on the first read; cached entries keep the level they were made with.
const std::vector<NewPageItem*>& StarterFolderItems(const CString& folder, int depth) {
  auto found = Cache().find(folder);
  if (found != Cache().end()) return found->second.items;
  CachedFolder read;
  {
    QVNotesCache notes(kNotesReading);
    FileWalker files(false, nullptr, kWalkFiles);
    for (int more = files.Walk(folder + u"*", 0, 0, 0); more; more = files.WalkNext()) {
      const CString path = files.GetPath();
      // Left out by name, in any letter case, because its extension may be one the editor edits.
      const bool folderName = CString(files.Entry().cFileName).CompareNoCase(kFolderInfoFile) == 0;
      if (!folderName && HasEditableExtension(path)) read.owned.push_back(StarterPageItem(path, depth));
    }
    FileWalker folders(false, nullptr, kWalkFolders);
    for (int more = folders.Walk(folder + u"*", 0, 0, 0); more; more = folders.WalkNext()) {
      const CString name(folders.Entry().cFileName);
      if ((folders.Entry().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || IsSkippedFolder(name)) continue;
      read.owned.push_back(SubfolderItem(folders.GetPath(), depth));
    }
  }
  for (const auto& item : read.owned) read.items.push_back(item.get());
  // Map nodes do not move, so the returned reference survives later insertions. A folder that
  // yielded nothing is cached as empty too.
  return Cache().emplace(folder, std::move(read)).first->second.items;
}
