// A picture button that drops a menu: a resource menu of its owner, a menu
// of the script-defined menus by name, or a menu handed to it. A press
// shows it pressed, tells the parent (command 8000) and tracks the menu
// under the button for the owner. With hold-to-drop a press let go within
// 125 ms is a plain click. In drop style a drop arrow is drawn beside the
// picture and the button is enabled only while it has a menu to drop.
#pragma once

#include "platform/menu/menu.h"
#include "shell/controls/bitmaps/resource_bitmap.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CMenuButton : public CButtonBitmapMasked {
 public:
  static constexpr UINT kDropCommand = 8000;
  static constexpr DWORD kHoldToDropDelay = 125;
  // The drop arrow's pictures: normal, hot, disabled.
  static constexpr int kDropArrowImage = 707;
  static constexpr int kDropArrowHotImage = 711;
  static constexpr int kDropArrowDisabledImage = 710;

  CMenuButton();
  ~CMenuButton() override;

  // A resource menu whose commands go to owner (none: the main window);
  // forgets a script menu and a handed menu.
  void SetMenu(CWnd* owner, UINT resourceMenu, int subMenu, bool dropStyle);
  // A menu of the script-defined menus; forgets the owner and resource menu.
  void SetScriptMenu(const CString& name, int subMenu, bool dropStyle);
  // A menu the caller keeps; forgets the other sources.
  void SetDirectMenu(HMENU menu, bool dropStyle);
  void SetDropStyle(int subMenu, bool dropStyle);
  void SetHoldToDrop(bool on) { holdToDrop = on; }
  bool HasMenuSource() const;
  // Tracks popup under the button for the owner, then lets the button up.
  void TrackMenu(HMENU popup);

  // The menu of a name (the script menus' FindMenu), and the tracking of a
  // popup under the button (the menus' own tracking unless installed).
  using MenuFinder = HMENU (*)(const CString& name);
  using MenuTracker = void (*)(CMenuButton* button, HMENU popup, const RECT& under);
  static void SetMenuFinder(MenuFinder finder);
  static void SetMenuTracker(MenuTracker tracker);

  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CWnd* owner = nullptr;
  UINT resourceMenu = 0;
  int subMenu = 0;
  bool dropStyle = false;
  bool arrowImagesLoaded = false;
  CString scriptMenu;
  HMENU directMenu = nullptr;
  bool holdToDrop = false;

 protected:
  bool IsMenuButton() const override { return true; }
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  // Whether the press was let go before the hold delay ran out.
  bool ReleasedBeforeHold();
  // The popup of the source, loaded into loaded when it is a resource menu.
  HMENU SourcePopup(HMENU& loaded) const;
  void LoadArrowImages();

  CResourceBitmap arrowImage_;
  CResourceBitmap arrowHotImage_;
  CResourceBitmap arrowDisabledImage_;
};
