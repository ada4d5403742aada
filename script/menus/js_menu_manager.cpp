/*
 * Turns the menu file into live Win32 menus, command items and accelerator tables, and answers the
 * frame when a command is updated or run. Load resets the id counters, opens the menu file as a
 * document and hands its root to BuildMenus, where a MenuFileReader fills the maps that the
 * lookups then read. A command id leads through FindCommand to its item and through
 * ContextDocument to the document its script runs in. Dynamic items are expanded afresh at each
 * update. Reload clears the show-if conditions and frees the maps before it loads again.
 */
#include "script/menus/js_menu_manager.h"

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/encodings/code_pages.h"
#include "platform/afx/menu.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/win/system/message_box.h"
#include "script/menus/cached_corvel_doc.h"
#include "script/menus/command_document_cache.h"
#include "script/menus/dynamic_entry_id.h"
#include "script/menus/menu_file_reader.h"
#include "script/menus/menu_host.h"
#include "script/menus/menu_labels.h"
#include "script/menus/menu_messages.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

std::u16string MenuKey(const CString& text) { return std::u16string(text.View()); }

// The label and display key of a dynamic entry "Label\tKey;id=...".
void ReadEntryLabel(const CString& entry, int mark, CString& label, CString& shortcut) {
  // For "Gamma\tCtrl+G;id=it's" the mark cuts off the id part, the tab then leaves "Gamma" as the
  // label, and the rest becomes the key to show. flags and key are dropped, so a dynamic entry
  // displays a key but gets no accelerator from it.
  label = ConvertMenuLabel(entry.Left(mark));
  shortcut.Empty();
  const int tab = label.Find(u'\t');
  if (tab < 0) return;
  BYTE flags = 0;
  WORD key = 0;
  shortcut = ParseShortcutKey(label.Mid(tab + 1), flags, key);
  label = label.Left(tab);
}

CString WithShortcut(const CString& label, const CString& shortcut) {
  return shortcut.IsEmpty() ? label : label + u"\t" + shortcut;
}

// One shared registry that lives until the program ends, so showIf_ can be used without a null
// check.
ShowIfRegistry& NeutralShowIf() {
  static ShowIfRegistry neutral;
  return neutral;
}

}  // namespace

JSMenuManager::JSMenuManager() : showIf_(&NeutralShowIf()) {}

JSMenuManager::~JSMenuManager() {
  Free();
  if (menusDocument_) {
    menusDocument_->OnCloseDocument();
    menusDocument_.reset();
  }
}

CString JSMenuManager::GetMenuFilePath() { return GetAppConfigurationFolder() + u"Menus\\czmenus.xml"; }

CString JSMenuManager::GetBackupFilePath() { return JSUICommand::ConfigurationFolder() + u"Menus\\czmenus.bak"; }

void JSMenuManager::RestoreMenuFile() {
  const CString backup = GetBackupFilePath();
  if (ConfigurationFileExists(backup)) CopyConfigurationFile(backup, GetMenuFilePath(), false);
}

int JSMenuManager::Load() {
  // Ids restart here and not in Free, so a reload numbers its items from 27000 again.
  nextCommandId_ = kFirstCommandId;
  nextDynamicId_ = kFirstDynamicId;
  itemLimitReported_ = false;
  const CString path = GetMenuFilePath();
  if (!ConfigurationFileExists(path)) {
    // RestoreMenuFile reports nothing, so the second existence check is what tells whether the
    // copy worked.
    RestoreMenuFile();
    if (!ConfigurationFileExists(path)) {
      host::MessageBox(LoadNumberedText(kMsgMenuFileMissing), MB_ICONEXCLAMATION);
      BuildFallbackMenu();
      return 1;
    }
  }
  auto document = std::make_unique<CachedCorvelDoc>();
  // An unreadable file ends the load before anything is built: the document is closed and the
  // caller gets 0 without a message from here.
  if (document->ReadConfigurationFile(path) < 0) {
    document->OnCloseDocument();
    return 0;
  }
  // Must be stored before BuildMenus, because NewMenuItem enters MenusDocument() as the context of
  // each item it makes.
  menusDocument_ = std::move(document);
  const int built = BuildMenus(menusDocument_->GetRootRun(), true);
  if (!built) host::MessageBox(LoadNumberedText(kMsgMenuFileWithoutMenuBar), MB_ICONEXCLAMATION);
  return built;
}

int JSMenuManager::BuildMenus(Run* root, bool fullBuild) {
  MenuFileReader reader(*this);
  // Shortcut lists are read before the bars, so their items get the lower ids and GetCommandFlags
  // finds a shortcut ahead of a menu item that shares its id attribute.
  reader.ReadShortcutLists(root);
  const int found = reader.ReadMenuBars(root);
  for (const char16_t* id : {u"TLMainWindow", u"TLMainSite", u"SitePanelOptions"}) {
    if (HMENU bar = FindMenu(id)) showIf_->AddTopLevelMenu(bar);
  }
  // The reading state is dropped before BuildAcceleratorTables empties shortcutLists_, so that no
  // pointer to a list outlives it.
  currentShortcuts_ = nullptr;
  insertMenu_ = false;
  BuildAcceleratorTables();
  if (!found) {
    if (fullBuild) BuildFallbackMenu();
    return 0;
  }
  if (fullBuild) {
    const CString exitLabel = LoadNumberedText(kMsgMenuExit);
    // Exit goes to the end of the first popup of each of these bars. A bar that is absent, or
    // whose first entry opens no popup, is skipped.
    for (const char16_t* id : {u"TLMainWindow", u"TLSitePseudoMenu"}) {
      HMENU bar = FindMenu(id);
      HMENU first = bar ? ::GetSubMenu(bar, 0) : nullptr;
      if (first) ::AppendMenuW(first, MF_STRING, kExitCommand, exitLabel.GetString());
    }
    AddCommandFolderItems(FindMenu(u"TLMenu_Format"));
    if (HMENU insert = FindMenu(u"TLMenu_Insert")) AddInsertMenuObjects(insert);
    if (HMENU favorites = FindMenu(u"TLMenu_Favorites")) BuildFavoritesMenu(favorites);
    referencedFiles_.clear();
  }
  return 1;
}

// The map owns the item, and the caller's raw pointer is good until Free. Ids 27000 to 28999 allow
// 2000 items; a request beyond them gets null, and the message is shown once per Load, which
// clears itemLimitReported_.
JSMenuItem* JSMenuManager::NewMenuItem() {
  if (nextCommandId_ > kLastCommandId) {
    // Ids past the range would be taken for dynamic entries.
    if (!itemLimitReported_) {
      itemLimitReported_ = true;
      const int count = kLastCommandId - kFirstCommandId + 1;
      host::MessageBox(FormatScriptMessage(kMsgTooManyMenuItems, count), MB_ICONEXCLAMATION);
    }
    return nullptr;
  }
  auto item = std::make_unique<JSMenuItem>();
  item->commandId = nextCommandId_++;
  JSMenuItem* raw = item.get();
  contextDocuments_[raw->commandId] = MenusDocument();
  items_[raw->commandId] = std::move(item);
  return raw;
}

// Open and Exit use ids outside the manager's ranges, so no item or script stands behind them. The
// bar is built without the menus document, which may be null at this point.
void JSMenuManager::BuildFallbackMenu() {
  HMENU bar = ::CreateMenu();
  HMENU file = ::CreatePopupMenu();
  ::AppendMenuW(file, MF_STRING, kOpenCommand, LoadNumberedText(kMsgMenuOpen).GetString());
  ::AppendMenuW(file, MF_STRING, kExitCommand, LoadNumberedText(kMsgMenuExit).GetString());
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  menus_[u"TLMainWindow"] = bar;
}

void JSMenuManager::BuildAcceleratorTables() {
  for (auto& [id, list] : shortcutLists_) {
    // A list that was read again replaces its table, and an empty one removes it. Tables of lists
    // that were not read this time stay as they are, since only the ids in shortcutLists_ are
    // visited.
    auto stored = acceleratorTables_.find(id);
    if (stored != acceleratorTables_.end()) {
      ::DestroyAcceleratorTable(stored->second);
      acceleratorTables_.erase(stored);
    }
    if (list && !list->empty()) {
      acceleratorTables_[id] = ::CreateAcceleratorTableW(list->data(), static_cast<int>(list->size()));
    }
  }
  shortcutLists_.clear();
}

HACCEL JSMenuManager::CreateAcceleratorTable(const CString& listId) const {
  const auto found = acceleratorTables_.find(MenuKey(listId));
  if (found == acceleratorTables_.end()) return nullptr;
  // The call without a buffer only counts the entries, which sizes the vector for the second call.
  const int count = ::CopyAcceleratorTableW(found->second, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<size_t>(count));
  ::CopyAcceleratorTableW(found->second, entries.data(), count);
  return ::CreateAcceleratorTableW(entries.data(), count);
}

HMENU JSMenuManager::FindMenu(const CString& id) const {
  const auto found = menus_.find(MenuKey(id));
  return found == menus_.end() ? nullptr : found->second;
}

CorvelDoc* JSMenuManager::MenusDocument() const { return menusDocument_.get(); }

const JSMenuItem* JSMenuManager::FindItem(UINT commandId) const { return FindCommand(commandId); }

JSMenuItem* JSMenuManager::FindCommand(UINT commandId) const {
  auto item = items_.find(commandId);
  if (item != items_.end()) return item->second.get();
  auto entry = dynamicEntries_.find(commandId);
  return entry == dynamicEntries_.end() ? nullptr : entry->second.get();
}

// Falls back to the menus document both for an id without an entry and for an entry that holds
// null.
CorvelDoc* JSMenuManager::ContextDocument(UINT commandId) const {
  const auto found = contextDocuments_.find(commandId);
  return found != contextDocuments_.end() && found->second ? found->second : MenusDocument();
}

// Searches items_ alone. Dynamic entries carry their parent's id attribute but are not found here,
// so the answer is the parent.
int JSMenuManager::GetCommandFlags(const CString& itemId) const {
  for (const auto& [commandId, item] : items_) {
    if (item->id == itemId) return static_cast<int>(commandId);
  }
  return -1;
}

// An id that belongs to no item or dynamic entry gives false, which leaves the command disabled.
bool JSMenuManager::IsCommandEnabled(UINT commandId) {
  JSMenuItem* item = FindCommand(commandId);
  return item && item->CanAcceptCommand(ContextDocument(commandId), showErrors_);
}

bool JSMenuManager::IsCommandChecked(UINT commandId) {
  JSMenuItem* item = FindCommand(commandId);
  return item && item->IsChecked(ContextDocument(commandId), showErrors_, nullptr);
}

bool JSMenuManager::ExecuteCommand(UINT commandId) {
  JSMenuItem* item = FindCommand(commandId);
  return item && item->Run(ContextDocument(commandId), showErrors_, nullptr);
}

// Looks only in items_, so an entry made by an expansion cannot be expanded in turn.
bool JSMenuManager::GetDynamicContent(UINT commandId, CStringArray& entries) {
  const auto item = items_.find(commandId);
  return item != items_.end() && item->second->GetDynamicContent(ContextDocument(commandId), showErrors_, entries);
}

// Asks the item's command file for a label through its setMenuText function. Inline commands,
// Insert menu objects, broken items and files without that function give an empty text, which
// OnUpdateCommand takes as "keep the present label".
CString JSMenuManager::GetMenuText(UINT commandId) {
  JSMenuItem* item = FindCommand(commandId);
  if (!item || item->broken) return CString();
  CString text;
  CorvelDoc* commandDocument = item->file.IsEmpty() || item->insertObject ? nullptr : item->GetDocument(true);
  if (commandDocument && item->DefinesFunction(u"setMenuText")) {
    int code = kJSEvalDone;
    text = EvaluateCachedInDocument(u"setMenuText(" + item->arguments + u")", item->id + u" setMenuText",
                                    commandDocument, &code);
    // After a failure text holds the error message, so it is emptied to keep it from becoming the
    // label.
    if (code == kJSEvalFailed) {
      if (showErrors_) host::MessageBox(text, MB_ICONHAND);
      text.Empty();
    }
  }
  // The caller replaces the whole menu string, so the key behind the tab has to be added again.
  if (!text.IsEmpty()) text += u"\t" + item->shortcutText;
  return text;
}

void JSMenuManager::OnUpdateCommand(CCmdUI* cmdUI) {
  auto* menuUI = dynamic_cast<CMenuCmdUI*>(cmdUI);
  if (menuUI && menuUI->m_pSubMenu) return;
  const UINT commandId = cmdUI->m_nID;
  HMENU menu = cmdUI->m_pMenu ? cmdUI->m_pMenu->GetSafeHmenu() : nullptr;
  const auto found = items_.find(commandId);
  JSMenuItem* item = found == items_.end() ? nullptr : found->second.get();
  if (item && item->dynamic && menu) {
    CStringArray entries;
    GetDynamicContent(commandId, entries);
    // The item gets its own label back before it is expanded, so an empty answer or an entry 0
    // without an id leaves that label. shownCount is reset for the same reason: ExpandDynamicItem
    // returns early on an empty list and does not set it.
    const UINT position = cmdUI->m_nIndex;
    ::ModifyMenuW(menu, position, MF_BYPOSITION | MF_STRING, commandId, item->command.GetString());
    if (item->shownCount > 1) RemoveDynamicEntries(*item, menu, position);
    item->shownCount = 0;
    ExpandDynamicItem(*item, menu, position, entries);
    // Asked after the expansion, when the item already has the arguments of entry 0.
    cmdUI->Enable(IsCommandEnabled(commandId));
    cmdUI->SetCheck(IsCommandChecked(commandId));
    return;
  }
  cmdUI->Enable(IsCommandEnabled(commandId));
  cmdUI->SetCheck(IsCommandChecked(commandId));
  const CString text = GetMenuText(commandId);
  if (!text.IsEmpty()) cmdUI->SetText(ConvertMenuLabel(text).GetString());
}

// Deletes at position + 1 each time, because the next entry moves up into the gap. shownCount
// includes the item itself, so 4 means three deletions. A separator has id 0, for which the maps
// hold nothing, and its two erase calls do nothing.
void JSMenuManager::RemoveDynamicEntries(JSMenuItem& item, HMENU menu, UINT position) {
  for (int i = 1; i < item.shownCount; ++i) {
    const UINT entryId = ::GetMenuItemID(menu, static_cast<int>(position + 1));
    dynamicEntries_.erase(entryId);
    contextDocuments_.erase(entryId);
    ::DeleteMenu(menu, position + 1, MF_BYPOSITION);
  }
}

UINT JSMenuManager::NextDynamicId() {
  // After 29499 the numbering starts over at 29000.
  if (nextDynamicId_ > kLastDynamicId) nextDynamicId_ = kFirstDynamicId;
  return nextDynamicId_++;
}

// Entry 0 changes the item in place and keeps its command id; later entries become new menu lines
// below it, each with its own record. An entry without the id mark adds nothing, apart from "-",
// which becomes a separator without a record.
void JSMenuManager::ExpandDynamicItem(JSMenuItem& item, HMENU menu, UINT position, const CStringArray& entries) {
  if (entries.GetSize() == 0) return;
  UINT at = position;
  const CString& first = entries[0];
  const int firstMark = first.Find(kDynamicEntryIdMark);
  if (firstMark >= 0) {
    CString label;
    ReadEntryLabel(first, firstMark, label, item.shortcutText);
    ::ModifyMenuW(menu, at, MF_BYPOSITION | MF_STRING, item.commandId,
                  WithShortcut(label, item.shortcutText).GetString());
    item.arguments = first.Mid(firstMark + kDynamicEntryIdMarkLength);
  }
  for (INT_PTR i = 1; i < entries.GetSize(); ++i) {
    const CString& entry = entries[i];
    if (entry == u"-") {
      ::InsertMenuW(menu, ++at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const int mark = entry.Find(kDynamicEntryIdMark);
    if (mark < 0) continue;
    auto record = std::make_unique<JSMenuItem>();
    record->commandId = NextDynamicId();
    // The record shares the parent's command file and id attribute and differs in its arguments,
    // which are the text behind the mark.
    record->file = item.file;
    record->fromCommandFolder = item.fromCommandFolder;
    record->noDocumentRequired = item.noDocumentRequired;
    record->id = item.id;
    CString label;
    ReadEntryLabel(entry, mark, label, record->shortcutText);
    record->command = label;
    record->arguments = entry.Mid(mark + kDynamicEntryIdMarkLength);
    ::InsertMenuW(menu, ++at, MF_BYPOSITION | MF_STRING, record->commandId,
                  WithShortcut(label, record->shortcutText).GetString());
    contextDocuments_[record->commandId] = ContextDocument(item.commandId);
    dynamicEntries_[record->commandId] = std::move(record);
  }
  // With the item at position 5 and three lines inserted, at ends at 8 and the count is 4.
  item.shownCount = static_cast<int>(at - position) + 1;
}

int JSMenuManager::GetFormatCommandNames(CStringArray& names) const {
  names.RemoveAll();
  HMENU format = FindMenu(u"TLMenu_Format");
  if (!format) return 0;
  // Adds one name per id, in the order of formatCommandIds_, so the two lists can be matched by
  // index. A name is cut at 255 characters.
  for (UINT commandId : formatCommandIds_) {
    char16_t text[256] = {};
    ::GetMenuStringW(format, commandId, text, 256, MF_BYCOMMAND);
    names.Add(text);
  }
  return static_cast<int>(formatCommandIds_.size());
}

CString JSMenuManager::GetInsertObjectName(const CString& fileName) const {
  CString name;
  // The loop does not stop at a match, so the last name recorded for a file wins.
  for (const auto& [file, display] : insertObjectNames_) {
    if (file == fileName) name = display;
  }
  // Chinese, Japanese and Korean labels end in their access key, "(X)".
  const int length = name.GetLength();
  // "Table (T)" has 9 characters with "(" at index 6 and ")" at index 8, so "Table " remains,
  // space included. A label that is nothing but "(X)" has length 3 and is kept, as it would end up
  // empty.
  if (GetUICJKLanguage() != 0 && length > 3 && name[length - 3] == u'(' && name[length - 1] == u')') {
    name = name.Left(length - 3);
  }
  return name;
}

void JSMenuManager::SetShowIfRegistry(ShowIfRegistry* registry) { showIf_ = registry ? registry : &NeutralShowIf(); }

bool JSMenuManager::OnInitMenuPopup(HMENU menu, UINT /*index*/, BOOL systemMenu) {
  if (systemMenu || !menu) return false;
  return showIf_->EvaluatePopup(menu);
}

void JSMenuManager::StartShowIfTracking() { showIf_->StartTracking(); }

void JSMenuManager::Reload() {
  // Comes first because the conditions were registered with menu handles that Free destroys.
  showIf_->Clear();
  if (menusDocument_) {
    menusDocument_->OnCloseDocument();
    menusDocument_.reset();
  }
  Free();
  Load();
  // Every menu is evaluated again; the menus are installed next anyway.
  showIf_->MarkForEvaluation(255, false);
  menu_host::InstallMenus();
}

void JSMenuManager::Free() {
  formatCommandIds_.clear();
  insertObjectNames_.clear();
  shortcutLists_.clear();
  currentShortcuts_ = nullptr;
  for (auto& [id, table] : acceleratorTables_) ::DestroyAcceleratorTable(table);
  acceleratorTables_.clear();
  // A bar takes its popups with it.
  for (auto& [id, menu] : menus_) {
    // menus_ also lists popups by id, and one of them may have gone with a bar destroyed earlier
    // in this loop.
    if (::IsMenu(menu)) ::DestroyMenu(menu);
  }
  menus_.clear();
  items_.clear();
  dynamicEntries_.clear();
  contextDocuments_.clear();
  referencedFiles_.clear();
  UICommandDocuments().CloseAll();
}
