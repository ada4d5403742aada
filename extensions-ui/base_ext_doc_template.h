// BaseExtDocTemplate: the popup menus of a configuration folder of extension
// files. An optional menu markup file in the folder lists items, separators
// and submenus; every other HTML or XML file of the folder tree becomes an
// item too, with a submenu per subfolder (named by its "_foldername.txt").
// The folder is read through the configuration overlay, so the user's,
// all users' and the program's copies merge. A derived template gives the
// root menu, the empty-menu text and what an item is.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/afx/menu.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CZCorvelDoc;
struct Run;

class BaseExtDocTemplate {
 public:
  BaseExtDocTemplate(const CString& folder, const CString& markupFileName);
  virtual ~BaseExtDocTemplate();
  BaseExtDocTemplate(const BaseExtDocTemplate&) = delete;
  BaseExtDocTemplate& operator=(const BaseExtDocTemplate&) = delete;

  // Offers the file as an item of the menu; fromMarkup is 1 for a MENUITEM
  // of the markup file, 0 for a file the scan found.
  virtual void AddItem(const CString& fullPath, const CString& fileName, CMenu* menu, int fromMarkup) = 0;
  virtual void BuildMenus();
  // Frees the menu document and the MENU elements' menus, and forgets the
  // files offered.
  virtual void Clear();
  // Whether subfolder menus go in case-insensitive order among the items.
  virtual bool SortsItems() const { return false; }
  // The disabled item's text in a menu that has nothing else.
  const CString& EmptyMenuText() const { return emptyMenuText_; }

 protected:
  // Whether an element of the markup file is for this platform.
  static bool IsForThisPlatform(const Run* element);

  CMenu* rootMenu_ = nullptr;
  std::vector<std::unique_ptr<CMenu>> createdMenus_;
  std::vector<CString> menuNames_;
  CString folder_;
  CString markupFileName_;
  CString emptyMenuText_;
  // Full paths already offered; the scan skips them (AddItem records).
  std::set<CString> addedFiles_;
  // The derived template's loaded documents; not touched here.
  std::vector<CorvelDoc*> loadedDocuments_;
  std::unique_ptr<CZCorvelDoc> menuDocument_;

 private:
  void BuildMenusFromMarkup(Run* root, CMenu* menu);
  void AddMenuElements(Run* container, CMenu* menu);
  void AddEmptyItem(CMenu* menu);
  // One step of the folder scan; false once it is over.
  bool ScanNextFolderEntry();
  void CloseSubfolder(struct FolderScanFrame& frame);
};
