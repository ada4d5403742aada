// The Insert and Format menu entries of the files in the objects folder and
// the command folder that the menu file does not name.
#include <map>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_folder_iterator.h"
#include "platform/fs/file_find.h"
#include "platform/menu/menu.h"
#include "script/commands/command_map.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menu_file_reader.h"
#include "script/menus/menu_messages.h"

namespace {

bool IsDots(const char16_t* name) {
  return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

// The last dot decides, so "page.htm.txt" is no page file, while "Flash.HTML" is one because case
// is ignored.
bool IsPageFileName(const CString& name) {
  const int dot = name.ReverseFind(u'.');
  if (dot < 0) return false;
  const CString extension = name.Mid(dot);
  return extension.CompareNoCase(u".htm") == 0 || extension.CompareNoCase(u".html") == 0;
}

bool HiddenFromMenus(const CString& path) { return GetMenuLocation(path).CompareNoCase(u"none") == 0; }

CString Lower(CString text) {
  text.MakeLower();
  return text;
}

CString CommandFolderName() {
  CString name;
  name.LoadString(kMsgCommandFolderName);
  return name;
}

// Null and untagged runs simply give false, so callers need no test of their own.
bool IsElementOf(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// The element children of a run, in order.
template <typename Visit>
void ForEachElementChild(Run* parent, Visit visit) {
  // A null parent has no children here, which lets callers pass the root of a document that isn't
  // loaded.
  for (Run* child = parent ? parent->GetFirstChild() : nullptr; child; child = child->NextRaw()) {
    if (child->IsTagged()) visit(child);
  }
}

// Every MENUITEM of the menu and of its submenus.
void CollectMenuItemFiles(Run* menu, std::map<std::u16string, CString>& files) {
  ForEachElementChild(menu, [&](Run* child) {
    if (IsElementOf(child, TAG_MENU)) {
      CollectMenuItemFiles(child, files);
    } else if (IsElementOf(child, TAG_MENUITEM)) {
      const CString file = MenuAttribute(child, ATTR_FILE);
      // The value is a mere marker: lookups count keys. Keys are lower-cased here, so lookups must
      // pass lower-case text as well.
      if (!file.IsEmpty()) files[std::u16string(Lower(file).View())] = u"1";
    }
  });
}

// The menu items of every menu bar with children, however deep the bars sit.
void CollectMenuBarFiles(Run* parent, std::map<std::u16string, CString>& files) {
  ForEachElementChild(parent, [&](Run* child) {
    // Other containers are searched for bars nested inside them. Once a bar is found, just the
    // menus directly under it are followed.
    if (!IsElementOf(child, TAG_MENUBAR)) {
      if (child->IsContainer()) CollectMenuBarFiles(child, files);
      return;
    }
    ForEachElementChild(child, [&](Run* menu) {
      if (IsElementOf(menu, TAG_MENU)) CollectMenuItemFiles(menu, files);
    });
  });
}

}  // namespace

// The key must already be lower-case. Both separator styles are tried, so "commands/named.htm" is
// also found when the menu file wrote "commands\named.htm".
bool JSMenuManager::IsReferencedFile(const CString& lowerKey) const {
  CString slashes = lowerKey;
  slashes.Replace(u'\\', u'/');
  CString backslashes = lowerKey;
  backslashes.Replace(u'/', u'\\');
  return referencedFiles_.count(std::u16string(slashes.View())) ||
         referencedFiles_.count(std::u16string(backslashes.View()));
}

void JSMenuManager::AddInsertMenuObjects(HMENU menu) { AddObjectsFolderItems(GetObjectsFolder(), menu); }

// Subfolders are walked by recursion, yet their files all land in the one menu passed down,
// without submenus. The referenced files must have been collected before this runs, or files the
// menu file names would be listed twice.
void JSMenuManager::AddObjectsFolderItems(const CString& folder, HMENU menu) {
  CString base = folder;
  // The trailing backslash goes first, so that the pattern and the subfolder paths are joined with
  // exactly one.
  base.TrimRight(u'\\');
  ConfigFolderIterator entries;
  entries.SetPattern(base + u"\\*", 0, 0, 0);
  for (bool more = entries.First(); more; more = entries.Next()) {
    const CString name(entries.m_findData.cFileName);
    // The dot entries carry the directory attribute; without this test the recursion would enter
    // the same folder or its parent again and again.
    if (IsDots(entries.m_findData.cFileName)) continue;
    if (entries.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      AddObjectsFolderItems(base + u"\\" + name, menu);
      continue;
    }
    if (!IsPageFileName(name) || name.CompareNoCase(u"InsertMenu.htm") == 0) continue;
    CString path;
    entries.GetPath(path);
    if (IsReferencedFile(Lower(name)) || HiddenFromMenus(path)) continue;
    JSMenuItem* item = NewMenuItem();
    // A failed item ends the listing of this folder. Within a subfolder, the calling level still
    // goes on with its next entry.
    if (!item) return;
    item->insertObject = 1;
    item->file = name;
    item->file.Replace(u'/', u'\\');
    // The second half of the pair starts out empty; the file name in the first half is the same
    // text the item holds.
    insertObjectNames_.emplace_back(item->file, CString());
    const CString label = WithoutExtension(name);
    ::AppendMenuW(menu, MF_STRING, item->commandId, label.GetString());
  }
}

// Does two jobs in one pass: page files directly in the folder are registered as commands, and
// those neither named in the menu file nor hidden are also appended to the menu. Subfolders are
// not entered.
void JSMenuManager::AddCommandFolderItems(HMENU menu) {
  const CString folder = GetConfigurationSubfolder(CommandFolderName().GetString());
  const CString prefix = CommandFolderName() + u"/";
  ConfigFolderIterator entries;
  entries.SetPattern(folder + u"*", 0, 0, 0);
  for (bool more = entries.First(); more; more = entries.Next()) {
    if (entries.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const CString name(entries.m_findData.cFileName);
    if (!IsPageFileName(name)) continue;
    CString path;
    entries.GetPath(path);
    // Registering comes before the filter, so hidden and named files can still run as commands, as
    // can all of them when there is no menu.
    RegisterCommandFile(path);
    // The key includes the folder name, because the menu file names commands with it, as in
    // "Commands/Named.htm".
    if (IsReferencedFile(Lower(prefix + name)) || HiddenFromMenus(path) || !menu) continue;
    JSMenuItem* item = NewMenuItem();
    if (!item) return;
    item->fromCommandFolder = 1;
    item->file = name;
    const CString label = WithoutExtension(name);
    ::AppendMenuW(menu, MF_STRING, item->commandId, label.GetString());
    // The ids are kept in listing order, so that a refresh can find and remove exactly these
    // items.
    formatCommandIds_.push_back(item->commandId);
  }
}

// Takes the listed command items out of the Format menu and lists the folder anew, reusing their
// ids where possible. Without a Format menu nothing is changed or registered.
void JSMenuManager::RefreshCommandFolderItems() {
  HMENU format = FindMenu(u"TLMenu_Format");
  if (!format) return;
  bool consecutive = true;
  for (size_t i = 0; i < formatCommandIds_.size(); ++i) {
    const UINT commandId = formatCommandIds_[i];
    if (i > 0 && commandId != formatCommandIds_[i - 1] + 1) consecutive = false;
    ::DeleteMenu(format, commandId, MF_BYCOMMAND);
    if (auto found = items_.find(commandId); found != items_.end()) {
      // The command is unloaded before the item is erased, since its name comes from the item's
      // file.
      UnloadJSCommand(WithoutExtension(found->second->file));
      items_.erase(found);
    }
    contextDocuments_.erase(commandId);
  }
  // Ids nobody took since are used again.
  if (!formatCommandIds_.empty() && consecutive && formatCommandIds_.back() + 1 == nextCommandId_) {
    // With listed ids 105 and 106 and the next id 107, numbering goes back to 105, so unchanged
    // files get the same ids again. Had another item taken 107, the next id would be 108 and the
    // old ids would stay unused.
    nextCommandId_ = formatCommandIds_.front();
  }
  formatCommandIds_.clear();
  // The set has to be filled before the listing, which leaves out the files found in it; it is
  // needed no longer than that and is emptied afterwards.
  CollectReferencedFiles();
  AddCommandFolderItems(format);
  referencedFiles_.clear();
}

void JSMenuManager::CollectReferencedFiles() {
  referencedFiles_.clear();
  // Without a menus document the root is null and the set stays empty, so no file counts as named.
  CollectMenuBarFiles(menusDocument_ ? MenusDocument()->GetRootRun() : nullptr, referencedFiles_);
}
