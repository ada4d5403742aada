// What the CSS styles panel object of scripts takes from the styles panel
// (its list of classes, its selection, its buttons' states and its window
// for commands) and from the style dialogs. The panel and the dialogs
// install their slots; without a panel the natives answer false.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class CWnd;
class CorvelDoc;
class StyleFolder;

class IStylePanel {
 public:
  virtual ~IStylePanel() = default;
  virtual int ClassNameCount() = 0;
  virtual CString ClassName(int index) = 0;
  // The list's rows; the first is no class.
  virtual int RowCount() = 0;
  virtual CString RowText(int row) = 0;
  // -1: no row selected.
  virtual int SelectedRow() = 0;
  virtual CString SelectedClassName() = 0;
  // The style folder the panel shows (null: none).
  virtual StyleFolder* Folder() = 0;
  // The view its commands are sent to.
  virtual CWnd* View() = 0;
  // The buttons follow the selection first.
  virtual void UpdateButtons() = 0;
  virtual bool IsEditButtonEnabled() = 0;
  virtual bool IsDeleteButtonEnabled() = 0;
  virtual bool CanRename(const CString& className) = 0;
  virtual bool CanDuplicate() = 0;
  virtual bool CanApply() = 0;
  virtual void RenameSelectedStyle(const CString& className, CorvelDoc* page, int flag) = 0;
  virtual void AttachStyleSheet() = 0;
};

struct StylePanelNeighbours {
  // The styles panel, the floating panel 3 (null: not made).
  IStylePanel* (*panel)() = nullptr;
  // The rename-or-delete style dialog for the page: mode 0 renames, 1
  // deletes (nothing).
  void (*renameOrDeleteStyle)(CorvelDoc* page, const CString& className, int mode) = nullptr;
  // The style sheet editing dialog over the folder, the selector chosen
  // (nothing).
  void (*editStyleSheet)(StyleFolder* folder, const CString& selector, CorvelDoc* page) = nullptr;
};
StylePanelNeighbours& GetStylePanelNeighbours();
IStylePanel* GetStylePanel();
