// The owner of everything built from the menu file: the menus by id, the
// items by command id, the accelerator tables, the command documents the
// items opened and the menus document, in whose scope the items' inline
// scripts run. Frames route the command ids 27000-28999 (items) and
// 29000-29499 (dynamic entries) here.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/menu/accelerators.h"
#include "platform/menu/menu.h"
#include "script/menus/js_menu_item.h"
#include "script/menus/shortcut_keys.h"
#include "script/menus/show_if_registry.h"

class CCmdUI;
class CachedCorvelDoc;
class CorvelDoc;
struct Run;

class JSMenuManager {
 public:
  static constexpr UINT kFirstCommandId = 27000;
  static constexpr UINT kLastCommandId = 28999;
  static constexpr UINT kFirstDynamicId = 29000;
  static constexpr UINT kLastDynamicId = 29499;
  static constexpr UINT kExitCommand = 0xE141;
  static constexpr UINT kOpenCommand = 0xE104;

  JSMenuManager();
  ~JSMenuManager();
  JSMenuManager(const JSMenuManager&) = delete;
  JSMenuManager& operator=(const JSMenuManager&) = delete;

  // The result of BuildMenus, 1 after the fallback menu for a missing file,
  // 0 when the file could not be read.
  int Load();
  // 1 when a menu bar was read; a full build adds the program's own items.
  int BuildMenus(Run* root, bool fullBuild);
  void Reload();

  // The show-if conditions of the menus; the neutral registry until the
  // conditions' manager is installed (not owned).
  void SetShowIfRegistry(ShowIfRegistry* registry);
  ShowIfRegistry& ShowIf() const { return *showIf_; }
  // Before a popup shows: whether its show-if conditions changed it. Nothing
  // for a system menu or a null menu.
  bool OnInitMenuPopup(HMENU menu, UINT index, BOOL systemMenu);
  // Called by the main initialisation once the menus are built.
  void StartShowIfTracking();

  static CString GetMenuFilePath();
  static CString GetBackupFilePath();
  // Copies the backup over the user's menu file when the backup exists.
  static void RestoreMenuFile();

  HMENU FindMenu(const CString& id) const;
  // The caller destroys the copy; null when no table has the id.
  HACCEL CreateAcceleratorTable(const CString& listId) const;
  void BuildAcceleratorTables();

  // The command id of the first item (in command-id order) with the id
  // attribute; -1 when none.
  int GetCommandFlags(const CString& itemId) const;
  bool IsCommandEnabled(UINT commandId);
  bool IsCommandChecked(UINT commandId);
  bool ExecuteCommand(UINT commandId);
  bool GetDynamicContent(UINT commandId, CStringArray& entries);
  CString GetMenuText(UINT commandId);
  void OnUpdateCommand(CCmdUI* cmdUI);
  int GetFormatCommandNames(CStringArray& names) const;
  CString GetInsertObjectName(const CString& fileName) const;

  // Entries the menu file does not list (the full build adds them): the
  // user's favorites in "TLMenu_Favorites", the objects folder's files in
  // "TLMenu_Insert" and the command folder's files in "TLMenu_Format".
  static constexpr UINT kFirstOwnFavoriteId = 40000;
  static constexpr UINT kFirstOtherFavoriteId = 41000;
  static constexpr UINT kLastFavoriteId = 42999;
  static constexpr UINT kEmptyFavoritesId = 43000;
  void BuildFavoritesMenu(HMENU menu);
  // Called when the watched Favorites folder changed.
  void RefreshFavoritesMenu();
  // Empty for an id of no favorite.
  CString GetFavoritePath(UINT commandId) const;
  void ClearFavoritePaths();
  // The tick count of the last refresh; 0 before one.
  ULONGLONG LastFavoritesRefresh() const { return lastFavoritesRefresh_; }
  void AddObjectsFolderItems(const CString& folder, HMENU menu);
  void AddInsertMenuObjects(HMENU menu);
  // Registers every command file; a null menu gets no items.
  void AddCommandFolderItems(HMENU menu);
  // After the command list was edited: the Format items made again, with
  // the same ids when nothing else took ids since.
  void RefreshCommandFolderItems();
  // The file attributes of the menus document's menu items, lower-cased.
  void CollectReferencedFiles();

  CorvelDoc* MenusDocument() const;
  const JSMenuItem* FindItem(UINT commandId) const;
  int DynamicEntryCount() const { return static_cast<int>(dynamicEntries_.size()); }

 private:
  friend class MenuFileReader;

  JSMenuItem* FindCommand(UINT commandId) const;
  CorvelDoc* ContextDocument(UINT commandId) const;
  void ExpandDynamicItem(JSMenuItem& item, HMENU menu, UINT position, const CStringArray& entries);
  void RemoveDynamicEntries(JSMenuItem& item, HMENU menu, UINT position);
  UINT NextDynamicId();
  // A new item with the next command id; null once the ids are used up.
  JSMenuItem* NewMenuItem();
  // Whether the menu file names the file (lower-cased, either separator).
  bool IsReferencedFile(const CString& lowerKey) const;
  void AddFavorites(HMENU menu);
  void BuildFallbackMenu();
  void Free();

  // Reading state.
  ShortcutList* currentShortcuts_ = nullptr;
  bool insertMenu_ = false;
  UINT nextCommandId_ = kFirstCommandId;
  UINT nextDynamicId_ = kFirstDynamicId;
  bool itemLimitReported_ = false;
  // The manager's items never show the error texts they get back.
  bool showErrors_ = false;

  std::unique_ptr<CachedCorvelDoc> menusDocument_;
  std::map<std::u16string, std::unique_ptr<ShortcutList>> shortcutLists_;
  std::map<std::u16string, HMENU> menus_;
  std::map<UINT, std::unique_ptr<JSMenuItem>> items_;
  std::map<UINT, std::unique_ptr<JSMenuItem>> dynamicEntries_;
  std::map<UINT, CorvelDoc*> contextDocuments_;
  std::map<std::u16string, HACCEL> acceleratorTables_;
  std::map<std::u16string, CString> referencedFiles_;
  std::vector<UINT> formatCommandIds_;
  std::map<UINT, CString> favoritePaths_;
  ULONGLONG lastFavoritesRefresh_ = 0;
  std::vector<std::pair<CString, CString>> insertObjectNames_;
  ShowIfRegistry* showIf_;
};

// The UI text and checksum bookkeeping of script-built menus.
namespace menu_lists {
// Type 0 an application list, 1 the recent files, 3 the frame manager's
// strings, 5 the frame titles, 9 the current document's anchor names; false
// for any other type or when the list is not available.
using ListSource = bool (*)(int type, CStringArray& strings);
void SetListSource(ListSource source);
int ChecksumOfStrings(const CStringArray& strings);
// -1 for a type without a list.
int CurrentChecksum(int type);
}  // namespace menu_lists

void NotifyMenuUpdated(const CString& menuName, int listType);
bool GetMenuNeedsUpdating(const CString& menuName);
