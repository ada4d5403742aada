// A button that drops a menu of the menu manager: a press shows it pressed,
// tells the parent (command 8000), and tracks the menu of its id under the
// button. Without pictures of its own it shows a drop arrow.
#pragma once

#include "platform/menu/menu.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CMenuButton : public CButtonBitmapMasked {
 public:
  static constexpr UINT kDropCommand = 8000;

  CMenuButton();

  // owner: the dialog that owns the tracked menu (none: a default window).
  void Setup(CWnd* owner, UINT resourceMenu, int subMenu, bool arrow);
  // Forgets any owner dialog and resource menu; the button is enabled only
  // while a menu is named.
  void SetMenuId(const CString& menuId, int subMenu, bool arrow);

  // The menu of an id (the menu manager's FindMenu), and the tracking of a
  // popup under the button (the menus' own tracking unless installed).
  using MenuFinder = HMENU (*)(const CString& menuId);
  using MenuTracker = void (*)(CMenuButton* button, HMENU popup, const RECT& under);
  static void SetMenuFinder(MenuFinder finder);
  static void SetMenuTracker(MenuTracker tracker);

  CWnd* owner = nullptr;
  UINT resourceMenu = 0;
  int subMenu = 0;
  bool arrow = false;
  CString menuId;

 protected:
  bool IsMenuButton() const override { return true; }
  void OnLButtonDown(UINT flags, CPoint point) override;
};
